// A slider between two limits. Its value is always within the limits. While
// the user moves it, its value follows and the modification message (if
// any) goes out; once the user is done, the message goes out with the new
// value in "be:value", once for the whole move.
#ifndef SLIDER_H
#define SLIDER_H

#include <memory>
#include <string>

#include <Control.h>

enum hash_mark_location {
	B_HASH_MARKS_NONE = 0,
	B_HASH_MARKS_TOP = 1,
	B_HASH_MARKS_LEFT = 1,
	B_HASH_MARKS_BOTTOM = 2,
	B_HASH_MARKS_RIGHT = 2,
	B_HASH_MARKS_BOTH = 3,
};

enum thumb_style {
	B_BLOCK_THUMB,
	B_TRIANGLE_THUMB,
};

class BSlider : public BControl {
public:
	// A maximum below the minimum is raised to the minimum.
	BSlider(BRect frame, const char* name, const char* label, BMessage* message, int32 minValue,
		int32 maxValue, thumb_style thumbType = B_BLOCK_THUMB,
		uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
		uint32 flags = B_NAVIGABLE | B_WILL_DRAW | B_FRAME_EVENTS);
	virtual ~BSlider();

	// Brought within the limits.
	virtual void SetValue(int32 value) override;
	// Ignored when maximum < minimum; the value is brought within the new
	// limits.
	virtual void SetLimits(int32 minimum, int32 maximum);

	virtual void SetHashMarks(hash_mark_location where);
	virtual void SetHashMarkCount(int32 count);
	virtual void SetLimitLabels(const char* minLabel, const char* maxLabel);
	// What the arrow keys move the value by (1 below 1); Page Up and Page
	// Down move it by kKeyIncrementsPerPage of these, Home and End to the
	// limits.
	virtual void SetKeyIncrementValue(int32 value);
	int32 KeyIncrementValue() const;
	virtual void SetStyle(thumb_style style);

	void SetModificationMessage(BMessage* message);
	BMessage* ModificationMessage() const;

	// The value in words, which the display shows while the user moves the
	// slider; null (the default) for none. Called with the window locked.
	virtual const char* UpdateText() const;

	// A page is ten steps, so that a few presses cross a long range.
	static constexpr int32 kKeyIncrementsPerPage = 10;

	// A key the window hands it is a whole move: the value steps and the
	// message goes out at once. (A display whose widget moves on its own
	// keys reports the move as a drag instead.)
	virtual void KeyDown(const char* bytes, int32 numBytes) override;

private:
	friend class BPrivate::ViewAccess;

	// What an arrow key and what a page key move the value by (at least 1).
	int64 KeyStep() const;
	int64 PageStep() const;
	// The user is done moving the slider, at value.
	void Settle(int32 value);

	int32 fMin;
	int32 fMax;
	thumb_style fStyle;
	hash_mark_location fHashMarks = B_HASH_MARKS_NONE;
	int32 fHashMarkCount = 0;
	std::string fMinLabel;
	std::string fMaxLabel;
	int32 fKeyIncrement = 1;
	std::unique_ptr<BMessage> fModificationMessage;
	// The user is moving the slider; the value it had before the move.
	bool fTracking = false;
	int32 fValueBeforeTracking = 0;
};

#endif
