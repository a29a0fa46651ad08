#include <QtCheckBoxControl.h>

#include <QCheckBox>

#include <InterfaceDefs.h>
#include <QtFocusFramed.h>

namespace BPrivate {

namespace {

// The model decides the new value (a blocked window ignores the click), so
// the box shows only what the model's snapshot says.
class ModelCheckBox : public QtFocusFramed<QCheckBox> {
public:
	using QtFocusFramed::QtFocusFramed;

protected:
	void nextCheckState() override {}
	// As in the model, a click anywhere on the control counts.
	bool hitButton(const QPoint& where) const override { return rect().contains(where); }
};

}  // namespace

QtCheckBoxControl::QtCheckBoxControl(QWidget* window, QtInputSink sink) :
	QtControl(new ModelCheckBox(window), ViewKind::kCheckBox, std::move(sink)),
	fCheckBox(static_cast<QCheckBox*>(Widget()))
{
	QObject::connect(fCheckBox, &QCheckBox::clicked, [this] {
		Send(ViewMouseDown{.window = WindowId(),
			.view = ViewId(),
			.where = BPoint(fCheckBox->height() / 2, fCheckBox->height() / 2),
			.buttons = B_PRIMARY_MOUSE_BUTTON});
	});
}

void
QtCheckBoxControl::ApplyState(const ViewSnapshot& view)
{
	QString label = QString::fromStdString(view.label);
	if (fCheckBox->text() != label)
		fCheckBox->setText(label);
	fCheckBox->setChecked(view.value != 0);
}

}  // namespace BPrivate
