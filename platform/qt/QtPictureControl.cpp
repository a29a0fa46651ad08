/*
 * Shows a view's image in a label and sends each press on it back with its position and buttons.
 */
#include <QtPictureControl.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include <InterfaceDefs.h>
#include <QtViewImage.h>

namespace BPrivate {

namespace {

class ClickableLabel : public QLabel {
public:
	ClickableLabel(QWidget* parent, std::function<void(QMouseEvent*)> pressed) :
		QLabel(parent),
		fPressed(std::move(pressed))
	{
	}

protected:
	// QLabel's handler is not called, so the event stays accepted and does not pass on to the
	// parent widget.
	void mousePressEvent(QMouseEvent* event) override { fPressed(event); }

private:
	std::function<void(QMouseEvent*)> fPressed;
};

uint32
model_buttons(Qt::MouseButtons buttons)
{
	uint32 result = 0;
	if (buttons & Qt::LeftButton)
		result |= B_PRIMARY_MOUSE_BUTTON;
	if (buttons & Qt::RightButton)
		result |= B_SECONDARY_MOUSE_BUTTON;
	if (buttons & Qt::MiddleButton)
		result |= B_TERTIARY_MOUSE_BUTTON;
	return result;
}

}  // namespace

QtPictureControl::QtPictureControl(QWidget* window, QtInputSink sink) :
	QtControl(new ClickableLabel(window,
				  [this](QMouseEvent* pressed) {
					  // This lambda is made before the base class is constructed, so it may use
					  // the control only once a press arrives.
					  Send(ViewMouseDown{.window = WindowId(),
						  .view = ViewId(),
						  .where = BPoint(pressed->position().x(), pressed->position().y()),
						  .buttons = model_buttons(pressed->buttons() | pressed->button())});
				  }),
		ViewKind::kView, std::move(sink)),
	fLabel(static_cast<QLabel*>(Widget()))
{
}

void
QtPictureControl::ApplyState(const ViewSnapshot& view)
{
	// Compares pointers, not pixels. Holding fShown keeps the old image alive, so a new one cannot
	// reuse its address and be skipped.
	if (view.image == fShown)
		return;
	fShown = view.image;
	if (fShown)
		fLabel->setPixmap(QPixmap::fromImage(QtViewImage::ImageOf(*fShown)));
	else
		fLabel->clear();
}

}  // namespace BPrivate
