/*
 * Turns one view's snapshot into a native widget and keeps the two in step. Create picks the
 * subclass by view kind, or gives null where another control draws the view. Later snapshots go
 * through Apply, which sets what the kinds share (place, enabled state, font, tool tip, accessible
 * name) and leaves the rest to the subclass's ApplyState. Input runs the other way: a subclass
 * builds an event and passes it to Send.
 */
#include <QtControl.h>

#include <QWidget>

#include <cmath>

#include <QtAccessibleName.h>
#include <QtBoxControl.h>
#include <QtButtonControl.h>
#include <QtCheckBoxControl.h>
#include <QtFontMetrics.h>
#include <QtListControl.h>
#include <QtPictureControl.h>
#include <QtPlainText.h>
#include <QtSliderControl.h>
#include <QtTextFieldControl.h>

namespace BPrivate {

QtControl::QtControl(QWidget* widget, ViewKind kind, QtInputSink sink) :
	fWidget(widget),
	fKind(kind),
	fSink(std::move(sink))
{
}

QtControl::~QtControl()
{
	// Deleting a child widget also takes it off its Qt parent, so the window does not delete it
	// again. The control must therefore go before the window widget does.
	delete fWidget;
}

std::unique_ptr<QtControl>
QtControl::Create(const ViewSnapshot& view, const ViewSnapshot* parent, QWidget* window,
	QtInputSink sink)
{
	// Matters only for the kinds that break out of the switch: a plain view in a scroll view gets
	// null, a button there still gets its widget.
	bool insideDrawnControl = parent != nullptr
		&& (parent->kind == ViewKind::kTextControl || parent->kind == ViewKind::kScrollView);
	switch (view.kind) {
		case ViewKind::kButton:
			return std::make_unique<QtButtonControl>(window, std::move(sink));
		case ViewKind::kCheckBox:
			return std::make_unique<QtCheckBoxControl>(window, std::move(sink));
		case ViewKind::kTextControl:
			return std::make_unique<QtTextFieldControl>(window, std::move(sink));
		case ViewKind::kListView:
			return std::make_unique<QtListControl>(window, std::move(sink));
		case ViewKind::kSlider:
			return std::make_unique<QtSliderControl>(window, std::move(sink));
		case ViewKind::kBox:
			return std::make_unique<QtBoxControl>(window, std::move(sink));
		// The list widget draws its own frame and scroll bar.
		case ViewKind::kScrollView:
		case ViewKind::kScrollBar:
			return nullptr;
		case ViewKind::kView:
		case ViewKind::kControl:
		case ViewKind::kTextView:
			break;
	}
	// A text control draws its own text view.
	if (insideDrawnControl)
		return nullptr;
	return std::make_unique<QtPictureControl>(window, std::move(sink));
}

QRect
QtControl::PixelRect(const BRect& frame)
{
	int left = static_cast<int>(std::lround(frame.left));
	int top = static_cast<int>(std::lround(frame.top));
	// The size comes from the unrounded edges, so rounding the position does not alter it: left
	// 0.5 and right 9.5 give left 1 and width 9 + 1 = 10. Right one less than left gives width 0.
	int width = static_cast<int>(std::lround(frame.right - frame.left)) + 1;
	int height = static_cast<int>(std::lround(frame.bottom - frame.top)) + 1;
	return QRect(left, top, std::max(width, 0), std::max(height, 0));
}

void
QtControl::Apply(const ViewSnapshot& view, const ViewSnapshot* parent)
{
	fWidget->setObjectName(QString::fromStdString(view.name));
	QRect placement = PixelRect(Placement(view, parent));
	if (fWidget->geometry() != placement)
		fWidget->setGeometry(placement);
	fWidget->setEnabled(view.enabled);
	if (view.fontSize != fFontSize) {
		// Every part of the control (a field's label, a slider's limits)
		// draws at the view's size, the one the model measured with.
		fFontSize = view.fontSize;
		QFont font = QtFontMetrics::FontOf(view.fontSize);
		fWidget->setFont(font);
		for (QWidget* part : fWidget->findChildren<QWidget*>())
			part->setFont(font);
	}
	QString toolTip = QtPlainText::ToolTip(view.toolTip);
	if (fWidget->toolTip() != toolTip)
		fWidget->setToolTip(toolTip);
	QWidget* accessible = AccessibleWidget();
	QString name = QtAccessibleName::Of(view);
	if (accessible->accessibleName() != name)
		accessible->setAccessibleName(name);
	ApplyState(view);
	// A child made after its window is on screen stays hidden until shown. Coming last, this lets
	// it appear with its state set.
	fWidget->show();
}

BRect
QtControl::Placement(const ViewSnapshot& view, const ViewSnapshot*) const
{
	return view.frameInWindow;
}

void
QtControl::Send(InputEvent event) const
{
	// Calling an empty std::function throws, so without a delivery the event is dropped.
	if (fSink.deliver)
		fSink.deliver(std::move(event));
}

}  // namespace BPrivate
