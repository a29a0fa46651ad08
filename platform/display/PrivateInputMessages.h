// Platform-internal: the messages that carry user input from the display to a
// window's queue, and their fields. Only the platform sends them.
#ifndef PRIVATE_INPUT_MESSAGES_H
#define PRIVATE_INPUT_MESSAGES_H

#include <Message.h>

namespace BPrivate {

enum : uint32 {
	// B_MOUSE_DOWN, B_KEY_DOWN, B_WINDOW_MOVED and B_WINDOW_RESIZED carry
	// the other kinds of input.
	kMsgTextEdited = '_ZTX',
	kMsgValueChanged = '_ZVL',
	kMsgRowSelected = '_ZRS',
	kMsgRowInvoked = '_ZRI',
	kMsgCloseBox = '_ZCB',
	kMsgSync = '_ZSY',
	kMsgTrayMouseDown = '_ZTM',
	kMsgAlertButton = '_ZAB',
	// A window's note to itself that its model changed off its own thread.
	kMsgFlushSnapshot = '_ZFL',
};

// Field names.
inline constexpr const char* kFieldViewId = "be:view_id";		// int32 (the view's id)
inline constexpr const char* kFieldViewWhere = "be:view_where";	// point, view coordinates
inline constexpr const char* kFieldButtons = "buttons";			// int32
inline constexpr const char* kFieldClicks = "clicks";			// int32
inline constexpr const char* kFieldBytes = "bytes";				// string
inline constexpr const char* kFieldByte = "byte";				// int8, the first byte
inline constexpr const char* kFieldText = "be:text";			// string
inline constexpr const char* kFieldValue = "be:value";			// int32
inline constexpr const char* kFieldIndex = "index";				// int32
inline constexpr const char* kFieldWhere = "where";				// point, screen
inline constexpr const char* kFieldWidth = "width";				// float
inline constexpr const char* kFieldHeight = "height";			// float
inline constexpr const char* kFieldMarker = "be:marker";		// int64
inline constexpr const char* kFieldItemId = "be:item_id";		// int32, tray item
inline constexpr const char* kFieldArea = "be:area";			// rect, screen
inline constexpr const char* kFieldWhich = "which";				// int32, alert button
inline constexpr const char* kFieldRounds = "be:rounds";		// int32, sync re-queued

}	// namespace BPrivate

#endif
