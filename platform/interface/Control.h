// A view the user operates: a label, a value, an enabled state, and a message
// (owned by the control) that it sends to its target when used. A control
// that has no target when it is attached targets its window.
#ifndef CONTROL_H
#define CONTROL_H

#include <string>

#include <Invoker.h>
#include <View.h>

enum {
	B_CONTROL_OFF = 0,
	B_CONTROL_ON = 1,
};

class BControl : public BView, public BInvoker {
public:
	BControl(BRect frame, const char* name, const char* label, BMessage* message,
		uint32 resizingMode, uint32 flags);
	virtual ~BControl();

	virtual void AttachedToWindow() override;

	virtual void SetLabel(const char* label);
	virtual void SetValue(int32 value);
	int32 Value() const;
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;

	// Sends a copy of the message (or the control's own) with "when" (int64,
	// microseconds), "source" (pointer to the control) and "be:value" added.
	virtual status_t Invoke(BMessage* message = nullptr) override;

protected:
	// Sets the value without telling anyone but the display.
	void SetValueNoUpdate(int32 value);

private:
	friend class BPrivate::ViewAccess;

	std::string fLabel;
	int32 fValue = 0;
	bool fEnabled = true;
};

#endif
