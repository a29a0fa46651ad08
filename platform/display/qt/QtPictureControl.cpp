/*
 * Shows a view's image in a label and reports mouse presses on it. Images arrive through
 * ApplyState and are converted by ImageOf, which tray items use as well; presses go from the
 * label's handler to Send, in the label's own coordinates.
 */
#include <QtPictureControl.h>

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include <InterfaceDefs.h>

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

// The handler captures this before the base is constructed; that works because it runs only on a
// later press.
QtPictureControl::QtPictureControl(QWidget* window, QtInputSink sink) :
	QtControl(new ClickableLabel(window,
				  [this](QMouseEvent* pressed) {
					  Send(ViewMouseDown{.window = WindowId(),
						  .view = ViewId(),
						  .where = BPoint(pressed->position().x(), pressed->position().y()),
						  .buttons = model_buttons(pressed->buttons() | pressed->button())});
				  }),
		ViewKind::kView, std::move(sink)),
	fLabel(static_cast<QLabel*>(Widget()))
{
}

QImage
QtPictureControl::ImageOf(const ViewImage& image)
{
	// Four bytes a pixel: 16 by 16 needs 1024. A shorter buffer gives a null image instead of a
	// read past its end.
	if (image.width <= 0 || image.height <= 0
		|| image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
		return QImage();
	}
	// This QImage only borrows the pixels; the copy owns its own and may outlive the snapshot's
	// image.
	QImage view(image.rgba.data(), image.width, image.height, image.width * 4,
		QImage::Format_RGBA8888);
	return view.copy();
}

void
QtPictureControl::ApplyState(const ViewSnapshot& view)
{
	if (view.image == fShown)
		return;
	fShown = view.image;
	if (fShown)
		fLabel->setPixmap(QPixmap::fromImage(ImageOf(*fShown)));
	else
		fLabel->clear();
}

}  // namespace BPrivate
