/*
 * Shows the views of a window snapshot as Qt widgets. Create chooses a control by the view's class
 * name, or returns null where another widget does the drawing. Apply then brings the widget in
 * line with a snapshot, leaving what differs between controls to Placement and ApplyState. Input
 * travels the other way, through Send to the sink.
 */
#include <QtControl.h>

#include <QWidget>

#include <cmath>

#include <QtBoxControl.h>
#include <QtButtonControl.h>
#include <QtCheckBoxControl.h>
#include <QtListControl.h>
#include <QtPictureControl.h>
#include <QtSliderControl.h>
#include <QtTextFieldControl.h>

namespace BPrivate {

QtControl::QtControl(QWidget* widget, std::string className, QtInputSink sink)
	:
	fWidget(widget),
	fClassName(std::move(className)),
	fSink(std::move(sink))
{
}

QtControl::~QtControl()
{
	delete fWidget;
}

std::unique_ptr<QtControl> QtControl::Create(const ViewSnapshot& view,
	const ViewSnapshot* parent, QWidget* window, QtInputSink sink)
{
	const std::string& kind = view.className;
	// Looks at the direct parent only, and counts only after the named classes below: a BListView
	// inside a BScrollView still gets its widget.
	bool insideDrawnControl = parent != nullptr
		&& (parent->className == "BTextControl" || parent->className == "BScrollView");
	if (kind == "BButton")
		return std::make_unique<QtButtonControl>(window, std::move(sink));
	if (kind == "BCheckBox")
		return std::make_unique<QtCheckBoxControl>(window, std::move(sink));
	if (kind == "BTextControl")
		return std::make_unique<QtTextFieldControl>(window, std::move(sink));
	if (kind == "BListView")
		return std::make_unique<QtListControl>(window, std::move(sink));
	if (kind == "BSlider")
		return std::make_unique<QtSliderControl>(window, std::move(sink));
	if (kind == "BBox")
		return std::make_unique<QtBoxControl>(window, std::move(sink));
	// The list widget draws its own frame and scroll bar; a text control
	// draws its own text view.
	if (kind == "BScrollView" || kind == "BScrollBar" || insideDrawnControl)
		return nullptr;
	return std::make_unique<QtPictureControl>(window, std::move(sink));
}

QRect QtControl::PixelRect(const BRect& frame)
{
	int left = static_cast<int>(std::lround(frame.left));
	int top = static_cast<int>(std::lround(frame.top));
	// BRect edges are inclusive, hence the + 1: left 10 and right 19 give width 10. An inverted
	// frame is clamped to 0.
	int width = static_cast<int>(std::lround(frame.right - frame.left)) + 1;
	int height = static_cast<int>(std::lround(frame.bottom - frame.top)) + 1;
	return QRect(left, top, std::max(width, 0), std::max(height, 0));
}

void QtControl::Apply(const ViewSnapshot& view, const ViewSnapshot* parent)
{
	fWidget->setObjectName(QString::fromStdString(view.name));
	QRect placement = PixelRect(Placement(view, parent));
	if (fWidget->geometry() != placement)
		fWidget->setGeometry(placement);
	fWidget->setEnabled(view.enabled);
	ApplyState(view);
	// Qt keeps a child added to a visible window hidden until shown; coming last, this reveals it
	// already placed and filled.
	fWidget->show();
}

// Window coordinates, since Create hands every control the window, however deeply its view is
// nested.
BRect QtControl::Placement(const ViewSnapshot& view, const ViewSnapshot*) const
{
	return view.frameInWindow;
}

// Without a sink the event is dropped.
void QtControl::Send(InputEvent event) const
{
	if (fSink)
		fSink(std::move(event));
}

}	// namespace BPrivate
