/*
 * Shows one model window as a top-level Qt widget and turns what the user does to it into input
 * events. Apply works inward from a snapshot: title, flags, frame, child controls and, last,
 * visibility. The Qt event handlers work outward and pass their events to the delivery function
 * given at construction. Both directions share fApplying and fAppliedGeometry, so that a move or
 * resize made by a snapshot is not sent back as if the user had made it.
 */
#include <QtWindow.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QResizeEvent>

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
qt_flags(const WindowSnapshot& snapshot)
{
	Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
	if (!(snapshot.flags & B_NOT_CLOSABLE))
		flags |= Qt::WindowCloseButtonHint;
	if (!(snapshot.flags & B_NOT_MINIMIZABLE) && !snapshot.modal)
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
	// The controls go first, while fDeliver and the other members still exist and before ~QWidget
	// deletes the remaining child widgets.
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
	// An entry can be null: ApplyViews also records views for which Create made no control.
	return found != fControls.end() && found->second ? found->second->Widget() : nullptr;
}

void
QtWindow::Apply(const WindowSnapshot& snapshot)
{
	// Qt may call moveEvent and resizeEvent from inside the calls below, so this must be set
	// before the first of them.
	fApplying = true;
	QString title = QString::fromStdString(snapshot.title);
	if (windowTitle() != title)
		setWindowTitle(title);
	// Compared with what was asked before, not with windowFlags(): Qt adds
	// hints of its own, and setting the flags again hides and re-shows the
	// window, which takes the keyboard away while the user types.
	Qt::WindowFlags flags = qt_flags(snapshot);
	if (!fFlagsApplied || flags != fAppliedFlags) {
		fFlagsApplied = true;
		fAppliedFlags = flags;
		setWindowFlags(flags);
	}
	ApplyFrame(snapshot);
	fSnapshot = snapshot;
	ApplyViews(snapshot);

	// Changing the flags hides a visible window, so this test also brings it back. Coming last, it
	// shows the window with its frame and controls in place.
	if (snapshot.shown && !isVisible()) {
		show();
		raise();
		activateWindow();
	} else if (!snapshot.shown && isVisible()) {
		hide();
	}
	fApplying = false;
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
		// The minimum wins over a smaller maximum: a minimum of 100 and a maximum of 50 both end
		// up as 101 pixels.
		setMaximumSize(std::max(pixels(snapshot.maxWidth), minWidth),
			std::max(pixels(snapshot.maxHeight), minHeight));
		// An axis that may not change is pinned to the frame's size, replacing the limits set just
		// above.
		if (snapshot.flags & B_NOT_H_RESIZABLE) {
			setMinimumWidth(target.width());
			setMaximumWidth(target.width());
		}
		if (snapshot.flags & B_NOT_V_RESIZABLE) {
			setMinimumHeight(target.height());
			setMaximumHeight(target.height());
		}
	}
	// The limits come before this because Qt bounds the new size by them.
	if (geometry() != target)
		setGeometry(target);
	fAppliedGeometry = target;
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
		// A control of another kind is dropped and made anew below; one of kind kView is kept.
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
			// A null result is stored too, so Create is not tried again for this id at every
			// snapshot.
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
	// Equal values mean the state is wrong: enabled (true) while blocked (true) calls
	// setEnabled(false).
	if (isEnabled() == blocked)
		setEnabled(!blocked);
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
	// Recorded before sending, so a further event for the same position sends nothing.
	fAppliedGeometry.moveTopLeft(where);
	Send(WindowMoved{.window = fWindowId, .where = BPoint(where.x(), where.y())});
}

void
QtWindow::resizeEvent(QResizeEvent* event)
{
	QWidget::resizeEvent(event);
	QSize size = geometry().size();
	if (fApplying || !isVisible() || size == fAppliedGeometry.size())
		return;
	fAppliedGeometry.setSize(size);
	// The reverse of pixels(): 100 pixels across are a model width of 99.
	Send(WindowResized{.window = fWindowId,
		.width = static_cast<float>(size.width() - 1),
		.height = static_cast<float>(size.height() - 1)});
}

void
QtWindow::keyPressEvent(QKeyEvent* event)
{
	if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
		// Enter belongs to the model: it invokes the default button.
		Send(KeyPressed{.window = fWindowId, .bytes = std::string(1, static_cast<char>(B_ENTER))});
		event->accept();
		return;
	}
	QWidget::keyPressEvent(event);
}

}  // namespace BPrivate
