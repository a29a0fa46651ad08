#include <QtWindow.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <set>

#include <InterfaceDefs.h>
#include <Window.h>

namespace BPrivate {

namespace {

int
pixels(float modelLength)
{
	// A model length counts the gaps between edge pixels.
	double length = std::clamp<double>(modelLength, 0.0, QWIDGETSIZE_MAX - 1.0);
	return static_cast<int>(std::lround(length)) + 1;
}

Qt::WindowFlags
qt_flags(const WindowSnapshot& snapshot, bool dialog)
{
	// A dialog goes with the window it blocks: the window manager keeps it
	// above that window and minimises the two together, never it alone.
	Qt::WindowFlags flags = (dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint
		| Qt::WindowTitleHint;
	if (!(snapshot.flags & B_NOT_CLOSABLE))
		flags |= Qt::WindowCloseButtonHint;
	if (!(snapshot.flags & B_NOT_MINIMIZABLE) && !dialog)
		flags |= Qt::WindowMinimizeButtonHint;
	if (!(snapshot.flags & (B_NOT_ZOOMABLE | B_NOT_RESIZABLE)))
		flags |= Qt::WindowMaximizeButtonHint;
	return flags;
}

}  // namespace

QtWindow::QtWindow(uint32 windowId, QtInputDelivery deliver) :
	QWidget(nullptr),
	fWindowId(windowId),
	fDeliver(std::move(deliver))
{
	setAttribute(Qt::WA_DeleteOnClose, false);
	setProperty("zephlyWindowId", windowId);
}

QtWindow::~QtWindow()
{
	fControls.clear();
}

void
QtWindow::Send(InputEvent event) const
{
	fDeliver(std::move(event));
}

QWidget*
QtWindow::WidgetFor(uint32 viewId) const
{
	auto found = fControls.find(viewId);
	return found != fControls.end() && found->second ? found->second->Widget() : nullptr;
}

void
QtWindow::Apply(const WindowSnapshot& snapshot, QtWindow* transientFor)
{
	fApplying = true;
	QString title = QString::fromStdString(snapshot.title);
	if (windowTitle() != title)
		setWindowTitle(title);
	ApplyFlags(snapshot, transientFor);
	QRect placed = fAppliedGeometry;
	ApplyFrame(snapshot);
	if (isVisible() && fAppliedGeometry != placed)
		fCheckPlacement = true;
	ApplyViews(snapshot);
	ApplyVisibility(snapshot);
	fSnapshot = snapshot;
	fApplying = false;
	if (fCheckPlacement)
		update();
}

void
QtWindow::ApplyFlags(const WindowSnapshot& snapshot, QtWindow* transientFor)
{
	// Compared with what was asked before, not with windowFlags(): Qt adds
	// hints of its own, and setting the flags again hides and re-shows the
	// window, which takes the keyboard away while the user types.
	Qt::WindowFlags flags = qt_flags(snapshot, transientFor != nullptr);
	if (!fFlagsApplied || flags != fAppliedFlags) {
		fFlagsApplied = true;
		fAppliedFlags = flags;
		setWindowFlags(flags);
	}
	// Before the window is first shown, when the window system learns
	// which window it belongs to (WM_TRANSIENT_FOR on X11).
	if (transientFor != nullptr && windowHandle() == nullptr)
		create();
	if (QWindow* handle = windowHandle()) {
		QWindow* parent = transientFor != nullptr ? transientFor->windowHandle() : nullptr;
		if (handle->transientParent() != parent)
			handle->setTransientParent(parent);
	}
}

void
QtWindow::ApplyVisibility(const WindowSnapshot& snapshot)
{
	if (snapshot.shown && !isVisible()) {
		show();
		raise();
		activateWindow();
		fCheckPlacement = true;
	} else if (snapshot.shown && snapshot.activation != fSnapshot.activation) {
		// Shown again while shown: back from the task bar, to the front.
		if (isMinimized())
			showNormal();
		raise();
		activateWindow();
	} else if (!snapshot.shown && isVisible()) {
		hide();
	}
}

void
QtWindow::ApplyFrame(const WindowSnapshot& snapshot)
{
	QRect target = QtControl::PixelRect(snapshot.frame);
	if (snapshot.flags & B_NOT_RESIZABLE) {
		setFixedSize(target.size());
	} else {
		int minWidth = pixels(snapshot.minWidth);
		int minHeight = pixels(snapshot.minHeight);
		setMinimumSize(minWidth, minHeight);
		setMaximumSize(std::max(pixels(snapshot.maxWidth), minWidth),
			std::max(pixels(snapshot.maxHeight), minHeight));
		if (snapshot.flags & B_NOT_H_RESIZABLE) {
			setMinimumWidth(target.width());
			setMaximumWidth(target.width());
		}
		if (snapshot.flags & B_NOT_V_RESIZABLE) {
			setMinimumHeight(target.height());
			setMaximumHeight(target.height());
		}
	}
	// The model's answer to a move or resize reported before the last one
	// is out of date: the window has gone on since.
	auto echo = std::find(fReported.begin(), fReported.end(), target);
	if (echo != fReported.end()) {
		bool outOfDate = echo + 1 != fReported.end();
		fReported.erase(fReported.begin(), echo + 1);
		if (outOfDate)
			return;
	}
	if (geometry() != target)
		setGeometry(target);
	fAppliedGeometry = target;
}

void
QtWindow::Report(InputEvent event)
{
	// Bounded: the model does not answer a change it refuses.
	const size_t kMaxUnanswered = 64;
	if (fReported.size() == kMaxUnanswered)
		fReported.pop_front();
	fReported.push_back(fAppliedGeometry);
	Send(std::move(event));
}

void
QtWindow::ApplyViews(const WindowSnapshot& snapshot)
{
	std::set<uint32> present;
	std::vector<QWidget*> created;
	for (const ViewSnapshot& view : snapshot.views) {
		const ViewSnapshot* parent = view.parent >= 0
				&& static_cast<size_t>(view.parent) < snapshot.views.size()
			? &snapshot.views[view.parent]
			: nullptr;
		present.insert(view.id);
		auto found = fControls.find(view.id);
		if (found != fControls.end() && found->second && found->second->Kind() != view.kind
			&& found->second->Kind() != ViewKind::kView) {
			fControls.erase(found);
			found = fControls.end();
		}
		if (found == fControls.end()) {
			std::unique_ptr<QtControl> control = QtControl::Create(view, parent, this,
				QtInputSink{fWindowId, view.id, fDeliver});
			if (control)
				created.push_back(control->Widget());
			found = fControls.emplace(view.id, std::move(control)).first;
		}
		if (found->second)
			found->second->Apply(view, parent);
	}
	for (auto it = fControls.begin(); it != fControls.end();) {
		if (present.count(it->first) == 0)
			it = fControls.erase(it);
		else
			++it;
	}
	// A parent comes before its children: stack the new widgets in that order.
	for (QWidget* widget : created)
		widget->raise();
}

void
QtWindow::SetBlocked(bool blocked)
{
	if (isEnabled() != blocked)
		return;
	// Disabling takes the keyboard focus from the window's controls; the
	// user finds it where it was once the modal window is gone.
	if (blocked)
		fFocusBeforeBlocked = focusWidget();
	setEnabled(!blocked);
	if (!blocked && fFocusBeforeBlocked)
		fFocusBeforeBlocked->setFocus();
}

void
QtWindow::closeEvent(QCloseEvent* event)
{
	// The model window decides whether it closes; its snapshot hides us.
	event->ignore();
	Send(CloseBoxClicked{.window = fWindowId});
}

void
QtWindow::moveEvent(QMoveEvent* event)
{
	QWidget::moveEvent(event);
	QPoint where = geometry().topLeft();
	if (fApplying || !isVisible() || where == fAppliedGeometry.topLeft())
		return;
	fAppliedGeometry.moveTopLeft(where);
	Report(WindowMoved{.window = fWindowId, .where = BPoint(where.x(), where.y())});
}

bool
QtWindow::Unzoomable() const
{
	return (fSnapshot.flags & (B_NOT_ZOOMABLE | B_NOT_RESIZABLE)) != 0;
}

void
QtWindow::changeEvent(QEvent* event)
{
	QWidget::changeEvent(event);
	// Some window managers offer to maximise any window that can be
	// resized, whatever it asks for; such a window declines.
	if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized)
		&& Unzoomable()) {
		// The window manager puts back the frame it had before, which
		// reaches the model as the user's resize.
		setWindowState(windowState() & ~Qt::WindowMaximized);
	}
}

void
QtWindow::resizeEvent(QResizeEvent* event)
{
	QWidget::resizeEvent(event);
	QSize size = geometry().size();
	if (fApplying || !isVisible() || size == fAppliedGeometry.size())
		return;
	if ((windowState() & Qt::WindowMaximized) && Unzoomable())
		return;
	fAppliedGeometry.setSize(size);
	Report(WindowResized{.window = fWindowId,
		.width = static_cast<float>(size.width() - 1),
		.height = static_cast<float>(size.height() - 1)});
}

uint32
QtWindow::FocusedView() const
{
	QWidget* focused = focusWidget();
	if (focused == nullptr)
		return 0;
	for (const auto& [viewId, control] : fControls) {
		QWidget* widget = control ? control->Widget() : nullptr;
		if (widget != nullptr && (widget == focused || widget->isAncestorOf(focused)))
			return viewId;
	}
	return 0;
}

void
QtWindow::keyPressEvent(QKeyEvent* event)
{
	// Enter and Escape belong to the model, with the focused view: Enter
	// presses the default button, Escape does what the close box does.
	char byte = 0;
	if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
		byte = static_cast<char>(B_ENTER);
	else if (event->key() == Qt::Key_Escape)
		byte = static_cast<char>(B_ESCAPE);
	if (byte != 0) {
		Send(
			KeyPressed{.window = fWindowId, .bytes = std::string(1, byte), .focus = FocusedView()});
		event->accept();
		return;
	}
	QWidget::keyPressEvent(event);
}

void
QtWindow::paintEvent(QPaintEvent* event)
{
	QWidget::paintEvent(event);
	// A window being painted is mapped, and the window manager has framed
	// it by then, so its frame is known.
	if (fCheckPlacement && isVisible()) {
		fCheckPlacement = false;
		KeepTitleOnScreen();
	}
}

void
QtWindow::KeepTitleOnScreen()
{
	QScreen* shownOn = screen();
	if (shownOn == nullptr)
		return;
	QRect area = shownOn->geometry();
	QRect frame = frameGeometry();
	QRect client = geometry();
	int titleHeight = client.top() - frame.top();
	QPoint shift(0, 0);
	// The whole title bar, top to bottom, within the screen.
	if (frame.top() < area.top())
		shift.setY(area.top() - frame.top());
	else if (client.top() > area.bottom())
		shift.setY(area.bottom() - titleHeight - frame.top());
	// Its ends too, as far as the frame fits across the screen.
	if (frame.left() < area.left())
		shift.setX(area.left() - frame.left());
	else if (frame.right() > area.right())
		shift.setX(std::max(area.right() - frame.right(), area.left() - frame.left()));
	if (shift.isNull())
		return;
	// Not while applying the model's frame: the move is reported as the
	// user's, so the model learns where the window went.
	setGeometry(client.translated(shift));
}

}  // namespace BPrivate
