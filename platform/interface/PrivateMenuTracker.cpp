/*
 * Tracks open pop-up menus by id and turns the display's reports into a result for a waiting
 * caller, a message to the chosen item's target, or both. Open records the menu before showing it;
 * DeliverInput or Close ends it. A waited opening stays in the table until Wait collects it, while
 * others are erased as they end. One lock guards the table and is released before calling the
 * display or sending a message.
 */
#include <PrivateMenuTracker.h>

#include <DisplayConnection.h>
#include <Message.h>
#include <OS.h>

namespace BPrivate {

MenuTracker&
MenuTracker::Default()
{
	// Never destroyed: the display may report a choice while the process
	// exits.
	static MenuTracker* tracker = [] {
		MenuTracker* created = new MenuTracker;
		// Runs within the static's initialisation, so the sink is registered exactly once even if
		// several threads call first.
		InputRouter::Default().SetMenuSink(created);
		return created;
	}();
	return *tracker;
}

uint32
MenuTracker::Open(MenuSnapshot menu, std::vector<Choice> choices, bool deliver, bool willWait)
{
	uint32 id;
	{
		std::lock_guard<std::mutex> guard(fLock);
		id = fNextId++;
		Opening& opening = fOpenings[id];
		opening.choices = std::move(choices);
		opening.deliver = deliver;
		opening.waited = willWait;
	}
	menu.id = id;
	// The opening is already in the table, so a choice reported at once finds its entry.
	display_server()->ShowMenu(std::move(menu));
	return id;
}

int32
MenuTracker::Wait(uint32 menuId)
{
	std::unique_lock<std::mutex> lock(fLock);
	auto found = fOpenings.find(menuId);
	if (found == fOpenings.end())
		return -1;
	// The predicate also covers a menu that ended before Wait was called: it then returns without
	// sleeping.
	fEnded.wait(lock, [&] { return found->second.done; });
	int32 chosen = found->second.chosen;
	fOpenings.erase(found);
	return chosen;
}

void
MenuTracker::Close(uint32 menuId)
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fOpenings.find(menuId);
		if (found == fOpenings.end() || found->second.done)
			return;
		// Wait may be holding this entry, so it is marked as ended without a choice and left for
		// Wait to erase.
		if (found->second.waited) {
			found->second.done = true;
			found->second.chosen = -1;
		} else {
			fOpenings.erase(found);
		}
	}
	fEnded.notify_all();
	display_server()->CloseMenu(menuId);
}

void
MenuTracker::DeliverInput(const InputEvent& event)
{
	uint32 menuId = 0;
	int32 index = -1;
	if (const auto* itemChosen = std::get_if<MenuItemChosen>(&event)) {
		menuId = itemChosen->menu;
		index = itemChosen->index;
	} else if (const auto* closed = std::get_if<MenuClosed>(&event)) {
		menuId = closed->menu;
	} else {
		return;
	}
	Choice choice;
	bool send = false;
	int32 chosen = -1;
	{
		std::lock_guard<std::mutex> guard(fLock);
		auto found = fOpenings.find(menuId);
		// The first report ends the menu. A MenuClosed arriving after a choice neither overwrites
		// the result nor sends anything.
		if (found == fOpenings.end() || found->second.done)
			return;
		Opening& opening = found->second;
		// A closed menu keeps index -1, and an index past the last choice is treated the same way:
		// chosen stays -1 and nothing is sent.
		if (index >= 0 && index < static_cast<int32>(opening.choices.size())) {
			chosen = index;
			// Copied out because the entry may be erased before the message is sent.
			choice = opening.choices[chosen];
			send = opening.deliver && choice.message != nullptr;
		}
		if (opening.waited) {
			opening.done = true;
			opening.chosen = chosen;
		} else {
			fOpenings.erase(found);
		}
	}
	fEnded.notify_all();
	if (send) {
		BMessage message(*choice.message);
		message.AddInt64("when", system_time());
		message.AddInt32("index", chosen);
		// A zero timeout: the display never waits for a looper.
		choice.target.SendMessage(&message, static_cast<BHandler*>(nullptr), 0);
	}
}

}  // namespace BPrivate
