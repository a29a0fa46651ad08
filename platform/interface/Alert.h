// A small window with a text and up to three buttons. Go(BInvoker*) opens it
// and returns at once; the alert runs on its own thread and, when a button
// is pressed, sends the invoker's message with "which" (the button's index)
// and disposes of itself. Go() waits for the button and returns its index.
#ifndef ALERT_H
#define ALERT_H

#include <memory>
#include <string>
#include <vector>

#include <Window.h>

class BInvoker;

enum alert_type {
	B_EMPTY_ALERT = 0,
	B_INFO_ALERT,
	B_IDEA_ALERT,
	B_WARNING_ALERT,
	B_STOP_ALERT,
};

enum button_width {
	B_WIDTH_AS_USUAL = 0,
	B_WIDTH_FROM_WIDEST,
	B_WIDTH_FROM_LABEL,
};

class BAlert : public BWindow {
public:
	// Null buttons are left out; an alert given none gets one "OK" button,
	// so that it can always be dismissed. A null title or text is empty.
	BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
		const char* button2 = nullptr, button_width width = B_WIDTH_AS_USUAL,
		alert_type type = B_INFO_ALERT);
	virtual ~BAlert();

	// Opens the alert and waits for a button; returns its index, or -1 when
	// the alert was already opened. The alert is gone when this returns.
	int32 Go();
	// Opens the alert and returns at once (B_NOT_ALLOWED when it was already
	// opened). Takes ownership of the invoker, which may be null.
	status_t Go(BInvoker* invoker);

	int32 CountButtons() const;

private:
	// The display's button press reaches the alert through it.
	friend class BPrivate::WindowAccess;

	struct Waiter;

	bool Open();

	std::string fText;
	std::vector<std::string> fButtons;
	button_width fButtonWidth;
	alert_type fType;
	uint32 fAlertId = 0;
	std::unique_ptr<BInvoker> fInvoker;
	std::shared_ptr<Waiter> fWaiter;
};

#endif
