#include <QtXEmbedTrayMonitor.h>

#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

namespace BPrivate {

namespace {

// A manager that loses its window each time it is looked at is given up on
// until it announces itself again.
const int kOwnerTries = 4;

// The screen the connection opened by default, as xcb_connect and so Qt
// take it from DISPLAY.
int
default_screen_number()
{
	char* host = nullptr;
	int display = 0;
	int screen = 0;
	if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
		return 0;
	std::free(host);
	return screen;
}

xcb_window_t
root_of_screen(xcb_connection_t* connection, int number)
{
	xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
	for (int index = 0; screens.rem > 0; index++, xcb_screen_next(&screens)) {
		if (index == number)
			return screens.data->root;
	}
	return XCB_WINDOW_NONE;
}

}  // namespace

std::unique_ptr<QtXEmbedTrayMonitor>
QtXEmbedTrayMonitor::Make(ChangeHandler changed)
{
	auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
								   : nullptr;
	xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
	if (connection == nullptr || xcb_connection_has_error(connection) != 0)
		return nullptr;
	int screen = default_screen_number();
	xcb_window_t root = root_of_screen(connection, screen);
	if (root == XCB_WINDOW_NONE)
		return nullptr;
	std::unique_ptr<QtXEmbedTrayMonitor> monitor(
		new QtXEmbedTrayMonitor(connection, root, std::move(changed)));
	std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
	monitor->fSelection = monitor->Atom(selection.c_str());
	monitor->fManager = monitor->Atom("MANAGER");
	if (monitor->fSelection == XCB_ATOM_NONE || monitor->fManager == XCB_ATOM_NONE)
		return nullptr;
	// Managers send MANAGER to the root window with StructureNotify: Qt
	// hears that of the root already, and asking again keeps its mask.
	if (!monitor->HearStructureOf(root))
		return nullptr;
	QCoreApplication::instance()->installNativeEventFilter(monitor.get());
	monitor->FollowOwner();
	return monitor;
}

QtXEmbedTrayMonitor::QtXEmbedTrayMonitor(xcb_connection_t* connection, xcb_window_t root,
	ChangeHandler changed) :
	fConnection(connection),
	fRoot(root),
	fChanged(std::move(changed))
{
}

QtXEmbedTrayMonitor::~QtXEmbedTrayMonitor()
{
	if (QCoreApplication* application = QCoreApplication::instance())
		application->removeNativeEventFilter(this);
}

xcb_atom_t
QtXEmbedTrayMonitor::Atom(const char* name) const
{
	xcb_intern_atom_cookie_t cookie = xcb_intern_atom(fConnection, 0,
		static_cast<uint16_t>(std::char_traits<char>::length(name)), name);
	xcb_generic_error_t* error = nullptr;
	xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(fConnection, cookie, &error);
	std::free(error);
	if (reply == nullptr)
		return XCB_ATOM_NONE;
	xcb_atom_t atom = reply->atom;
	std::free(reply);
	return atom;
}

bool
QtXEmbedTrayMonitor::HearStructureOf(xcb_window_t window) const
{
	xcb_generic_error_t* error = nullptr;
	xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(fConnection,
		xcb_get_window_attributes(fConnection, window), &error);
	std::free(error);
	if (attributes == nullptr)
		return false;
	uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
	std::free(attributes);
	// Checked, so that a window that went in between is a plain answer
	// here, not an error report from Qt; once the mask is set, the window's
	// end is sure to be told.
	error = xcb_request_check(fConnection,
		xcb_change_window_attributes_checked(fConnection, window, XCB_CW_EVENT_MASK, &mask));
	if (error == nullptr)
		return true;
	std::free(error);
	return false;
}

void
QtXEmbedTrayMonitor::FollowOwner()
{
	bool had = HasTray();
	fOwner = XCB_WINDOW_NONE;
	for (int attempt = 0; attempt < kOwnerTries; attempt++) {
		xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(fConnection,
			xcb_get_selection_owner(fConnection, fSelection), nullptr);
		xcb_window_t owner = reply != nullptr ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
		std::free(reply);
		if (owner == XCB_WINDOW_NONE)
			break;
		// A window gone between the two questions leaves the selection to
		// a newer owner or to none: asked again.
		if (HearStructureOf(owner)) {
			fOwner = owner;
			break;
		}
	}
	if (HasTray() != had && fChanged)
		fChanged();
}

bool
QtXEmbedTrayMonitor::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
	if (eventType != "xcb_generic_event_t" || message == nullptr)
		return false;
	auto* event = static_cast<xcb_generic_event_t*>(message);
	switch (event->response_type & ~0x80) {
		case XCB_CLIENT_MESSAGE: {
			auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
			if (client->window == fRoot && client->type == fManager && client->format == 32
				&& client->data.data32[1] == fSelection)
				FollowOwner();
			break;
		}
		case XCB_DESTROY_NOTIFY: {
			auto* destroyed = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
			if (fOwner != XCB_WINDOW_NONE && destroyed->window == fOwner)
				FollowOwner();
			break;
		}
		default:
			break;
	}
	// Qt's own tray code needs the same events.
	return false;
}

}  // namespace BPrivate
