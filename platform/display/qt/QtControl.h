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

// Hands one piece of input to the window's queue; the sink fills in the
// window and the view.
using QtInputSink = std::function<void(InputEvent)>;

class QtControl {
public:
	virtual ~QtControl();

	// The widget for this view, or null for a view drawn by another control
	// (a list's scroll bar, a text control's text view).
	static std::unique_ptr<QtControl> Create(const ViewSnapshot& view,
		const ViewSnapshot* parent, QWidget* window, QtInputSink sink);

	// Places the widget at the view's frame and shows the view's state.
	void Apply(const ViewSnapshot& view, const ViewSnapshot* parent);
	QWidget* Widget() const { return fWidget; }
	const std::string& ClassName() const { return fClassName; }

	// A model rectangle covers its edge pixels: (0, 0, 9, 9) is 10 by 10.
	static QRect PixelRect(const BRect& frame);

protected:
	QtControl(QWidget* widget, std::string className, QtInputSink sink);

	// Where the widget goes, in the window; the view's own frame by default.
	virtual BRect Placement(const ViewSnapshot& view, const ViewSnapshot* parent) const;
	virtual void ApplyState(const ViewSnapshot& view) = 0;
	void Send(InputEvent event) const;

private:
	QWidget* fWidget;	// owned by the window widget (Qt parent)
	std::string fClassName;
	QtInputSink fSink;
};

}	// namespace BPrivate

#endif
