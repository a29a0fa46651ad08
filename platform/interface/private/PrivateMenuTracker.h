// Platform-internal: the pop-up menus that are open on the display. For each
// opening it keeps, by value, what a choice must send (a copy of each item's
// message and its target), so that a choice reaches the target even when
// it arrives on the display's thread and the menu object has changed or
// gone in the meantime. It takes the display's menu input (an InputSink).
#ifndef PRIVATE_MENU_TRACKER_H
#define PRIVATE_MENU_TRACKER_H

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <InputRouter.h>
#include <MenuSnapshot.h>
#include <Messenger.h>

class BMessage;

namespace BPrivate {

class MenuTracker : public InputSink {
public:
	struct Choice {
		std::shared_ptr<BMessage> message;  // null: the item sends nothing
		BMessenger target;
	};

	static MenuTracker& Default();

	// Shows the menu (its id is assigned here) and returns the id. With
	// deliver, a choice sends the chosen item's message to its target. With
	// willWait the caller must call Wait, which forgets the opening.
	uint32 Open(MenuSnapshot menu, std::vector<Choice> choices, bool deliver, bool willWait);
	// Waits until the opening ends: the chosen index, or -1 when it closed
	// without a choice or was closed by Close.
	int32 Wait(uint32 menuId);
	// Closes an opening that is still open (its menu is going away).
	void Close(uint32 menuId);

	void DeliverInput(const InputEvent& event) override;

private:
	struct Opening {
		std::vector<Choice> choices;
		bool deliver = false;
		bool waited = false;  // Wait forgets the opening, not its end
		bool done = false;
		int32 chosen = -1;
	};

	MenuTracker() = default;
	~MenuTracker() override = default;

	// Guards fOpenings; a leaf lock: nothing is locked or sent under it.
	std::mutex fLock;
	std::condition_variable fEnded;
	std::map<uint32, Opening> fOpenings;
	uint32 fNextId = 1;
};

}  // namespace BPrivate

#endif
