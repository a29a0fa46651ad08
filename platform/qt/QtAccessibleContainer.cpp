#include <QtAccessibleContainer.h>

#include <QFrame>

namespace BPrivate {

namespace {

QAccessibleInterface*
container_factory(const QString& className, QObject* object)
{
	if (object == nullptr || !object->isWidgetType())
		return nullptr;
	auto* widget = static_cast<QWidget*>(object);
	// Only the classes themselves: Qt's own subclasses (a message box, a
	// label) are described by Qt. The module's windows are plain widgets
	// and its boxes plain frames.
	if ((className == QLatin1String("QWidget") && widget->isWindow())
		|| (className == QLatin1String("QFrame") && !widget->isWindow()))
		return new QtAccessibleContainer(widget);
	return nullptr;
}

}  // namespace

QtAccessibleContainer::QtAccessibleContainer(QWidget* widget) : QAccessibleWidget(widget)
{
}

QAccessible::Role
QtAccessibleContainer::role() const
{
	if (!widget()->isWindow())
		return QAccessible::Pane;
	// Asked each time: a window becomes a dialog once it is shown over
	// the window it blocks.
	return widget()->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window;
}

void
QtAccessibleContainer::InstallFactory()
{
	QAccessible::installFactory(&container_factory);
}

}  // namespace BPrivate
