// Platform-internal, Qt display module: one view of a window as native Qt
// widgets. A control is made from the view's snapshot, follows later
// snapshots, and reports the user's input through its sink. Lives on the Qt
// thread only.
#ifndef QT_CONTROL_H
#define QT_CONTROL_H

#include <functional>
#include <memory>
#include <string>

#include <QRect>

#include <InputEvent.h>
#include <Rect.h>
#include <ViewSnapshot.h>

class QWidget;

namespace BPrivate {

// Hands one piece of input to the platform.
using QtInputDelivery = std::function<void(InputEvent)>;

// Where a control's input goes: the window and the view every event it
// makes is for, and the delivery that takes the event.
struct QtInputSink {
	uint32 window = 0;
	uint32 view = 0;
	QtInputDelivery deliver;
};

class QtControl {
public:
	virtual ~QtControl();

	// The widget for this view, or null for a view drawn by another control
	// (a list's scroll bar, a text control's text view).
	static std::unique_ptr<QtControl> Create(const ViewSnapshot& view, const ViewSnapshot* parent,
		QWidget* window, QtInputSink sink);

	// Places the widget at the view's frame and shows the view's state.
	void Apply(const ViewSnapshot& view, const ViewSnapshot* parent);
	QWidget* Widget() const { return fWidget; }
	// The kind of view the control was made for.
	ViewKind Kind() const { return fKind; }

	// A model rectangle covers its edge pixels: (0, 0, 9, 9) is 10 by 10.
	static QRect PixelRect(const BRect& frame);

protected:
	QtControl(QWidget* widget, ViewKind kind, QtInputSink sink);

	// Where the widget goes, in the window; the view's own frame by default.
	virtual BRect Placement(const ViewSnapshot& view, const ViewSnapshot* parent) const;
	virtual void ApplyState(const ViewSnapshot& view) = 0;
	// The widget a screen reader knows the view by; the control's own
	// widget unless a part of it takes the input (a field's line edit).
	virtual QWidget* AccessibleWidget() const { return fWidget; }
	uint32 WindowId() const { return fSink.window; }
	uint32 ViewId() const { return fSink.view; }
	void Send(InputEvent event) const;

private:
	QWidget* fWidget;  // owned by the window widget (Qt parent)
	ViewKind fKind;
	QtInputSink fSink;
	float fFontSize = 0;  // the size last applied; 0 before the first
};

}  // namespace BPrivate

#endif
