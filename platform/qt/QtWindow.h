// Platform-internal, Qt display module: one model window as a top-level Qt
// widget whose client area sits at the window's frame, with a native
// widget for each of its controls. Lives on the Qt thread only.
//
// The widget never decides anything: its close box, moves, resizes and keys
// become input for the model window, and only the model's next snapshot
// changes what it shows.
#ifndef QT_WINDOW_H
#define QT_WINDOW_H

#include <deque>
#include <map>
#include <memory>

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <QtControl.h>
#include <WindowSnapshot.h>

namespace BPrivate {

class QtWindow : public QWidget {
public:
	QtWindow(uint32 windowId, QtInputDelivery deliver);
	~QtWindow() override;

	uint32 WindowId() const { return fWindowId; }
	const WindowSnapshot& Snapshot() const { return fSnapshot; }

	// transientFor: the window this one blocks, for a modal window shown
	// over another; it becomes a dialog of that window. Null otherwise.
	void Apply(const WindowSnapshot& snapshot, QtWindow* transientFor);
	// Another window of the application is modal: this one takes no input.
	void SetBlocked(bool blocked);

	// The widget showing the view, null when none does.
	QWidget* WidgetFor(uint32 viewId) const;

protected:
	void closeEvent(QCloseEvent* event) override;
	void moveEvent(QMoveEvent* event) override;
	void resizeEvent(QResizeEvent* event) override;
	void keyPressEvent(QKeyEvent* event) override;
	void paintEvent(QPaintEvent* event) override;
	void changeEvent(QEvent* event) override;

private:
	void ApplyFlags(const WindowSnapshot& snapshot, QtWindow* transientFor);
	void ApplyFrame(const WindowSnapshot& snapshot);
	void ApplyVisibility(const WindowSnapshot& snapshot);
	// Moves the window, as a user would, so that its title bar is on the
	// screen; nothing when it is.
	void KeepTitleOnScreen();
	// The model's window can be neither resized nor zoomed to the screen.
	bool Unzoomable() const;
	// The view whose widget has the keyboard focus; 0 for none.
	uint32 FocusedView() const;
	void ApplyViews(const WindowSnapshot& snapshot);
	void Send(InputEvent event) const;
	// Sends a move or resize of the user's, now fAppliedGeometry.
	void Report(InputEvent event);

	uint32 fWindowId;
	QtInputDelivery fDeliver;
	WindowSnapshot fSnapshot;
	// Destroyed before the widget's own children, so each control deletes
	// its widget while it still exists.
	std::map<uint32, std::unique_ptr<QtControl>> fControls;
	// The client geometry last set from the model; anything else the window
	// system reports is the user's doing.
	QRect fAppliedGeometry;
	// The geometries reported to the model that it has not answered yet,
	// oldest first.
	std::deque<QRect> fReported;
	// The flags last asked of Qt: windowFlags() holds Qt's own additions.
	Qt::WindowFlags fAppliedFlags;
	bool fFlagsApplied = false;
	bool fApplying = false;
	// The window was shown or placed by the model: once the window system
	// has framed it, its title bar is checked (KeepTitleOnScreen).
	bool fCheckPlacement = false;
	// The control that had the keyboard focus when the window was blocked.
	QPointer<QWidget> fFocusBeforeBlocked;
};

}  // namespace BPrivate

#endif
