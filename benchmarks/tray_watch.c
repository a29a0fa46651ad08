/*
 * Notes when a tray icon docks, for benchmarks/side_by_side.sh: watches the
 * tray's panel window and every window created in it, and prints the wall
 * clock (seconds since the epoch, as Python's time.time()) of the first
 * window whose WM_CLASS class is CLASS being reparented into the panel's
 * tree. Events, not polls: the time is the X server's notice reaching us.
 *
 * usage: tray_watch PANEL CLASS
 *   PANEL  the panel's window id (0x... or decimal)
 *   CLASS  the WM_CLASS class to wait for
 * Prints "ready" once the panel is watched, then "docked <seconds>", and
 * exits 0; exits 1 when the connection or the panel fails.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <xcb/xcb.h>

static void
watch(xcb_connection_t* connection, xcb_window_t window)
{
	uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
	xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
}

/* Whether window's WM_CLASS (instance\0class\0) names the class. */
static int
has_class(xcb_connection_t* connection, xcb_window_t window, const char* class_name)
{
	xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS,
		XCB_ATOM_STRING, 0, 256);
	xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, NULL);
	if (reply == NULL)
		return 0;
	int length = xcb_get_property_value_length(reply);
	const char* value = xcb_get_property_value(reply);
	int found = 0;
	/* The class is the second string. */
	const char* end = memchr(value, '\0', (size_t)length);
	if (end != NULL && end + 1 < value + length) {
		size_t rest = (size_t)(value + length - (end + 1));
		size_t wanted = strlen(class_name);
		found = rest >= wanted && strncmp(end + 1, class_name, wanted) == 0
			&& (rest == wanted || end[1 + wanted] == '\0');
	}
	free(reply);
	return found;
}

int
main(int argc, char** argv)
{
	if (argc != 3) {
		fprintf(stderr, "usage: %s PANEL CLASS\n", argv[0]);
		return 2;
	}
	xcb_window_t panel = (xcb_window_t)strtoul(argv[1], NULL, 0);
	xcb_connection_t* connection = xcb_connect(NULL, NULL);
	if (xcb_connection_has_error(connection)) {
		fprintf(stderr, "tray_watch: no X connection\n");
		return 1;
	}
	watch(connection, panel);
	/* The windows already there (trayer's own sockets) are watched too. */
	xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection,
		xcb_query_tree(connection, panel), NULL);
	if (tree == NULL) {
		fprintf(stderr, "tray_watch: no panel window %s\n", argv[1]);
		return 1;
	}
	xcb_window_t* children = xcb_query_tree_children(tree);
	for (int i = 0; i < xcb_query_tree_children_length(tree); i++)
		watch(connection, children[i]);
	free(tree);
	xcb_flush(connection);
	printf("ready\n");
	fflush(stdout);

	xcb_generic_event_t* event;
	while ((event = xcb_wait_for_event(connection)) != NULL) {
		uint8_t type = event->response_type & 0x7f;
		xcb_window_t candidate = XCB_NONE;
		if (type == XCB_CREATE_NOTIFY) {
			watch(connection, ((xcb_create_notify_event_t*)event)->window);
			xcb_flush(connection);
		} else if (type == XCB_REPARENT_NOTIFY) {
			candidate = ((xcb_reparent_notify_event_t*)event)->window;
		}
		free(event);
		if (candidate == XCB_NONE)
			continue;
		struct timespec now;
		clock_gettime(CLOCK_REALTIME, &now);
		if (has_class(connection, candidate, argv[2])) {
			printf("docked %.6f\n", (double)now.tv_sec + now.tv_nsec / 1e9);
			fflush(stdout);
			xcb_disconnect(connection);
			return 0;
		}
	}
	fprintf(stderr, "tray_watch: the X connection ended\n");
	return 1;
}
