#include <QtButtonControl.h>

#include <QPushButton>

#include <InterfaceDefs.h>
#include <QtFocusFramed.h>

namespace BPrivate {

QtButtonControl::QtButtonControl(QWidget* window, QtInputSink sink) :
	QtControl(new QtFocusFramed<QPushButton>(window), ViewKind::kButton, std::move(sink)),
	fButton(static_cast<QPushButton*>(Widget()))
{
	// Enter is the window's: the model invokes its default button.
	fButton->setAutoDefault(false);
	QObject::connect(fButton, &QPushButton::clicked, [this] {
		// A click as the model knows it: the primary button, inside the view.
		Send(ViewMouseDown{.window = WindowId(),
			.view = ViewId(),
			.where = BPoint(fButton->width() / 2, fButton->height() / 2),
			.buttons = B_PRIMARY_MOUSE_BUTTON});
	});
}

void
QtButtonControl::ApplyState(const ViewSnapshot& view)
{
	QString label = QString::fromStdString(view.label);
	if (fButton->text() != label)
		fButton->setText(label);
	fButton->setDefault(view.isDefault);
}

}  // namespace BPrivate
