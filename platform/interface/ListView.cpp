/*
 * Keeps an ordered list of borrowed item pointers and the index of the one selected row, or -1.
 * Adding and removing shift that index so that it stays on the same item. Display input arrives in
 * ListViewInput and goes through Select to ChangeSelection, which updates the items, calls the
 * SelectionChanged hook and sends the selection message if one is set. Both kinds of message leave
 * through Send.
 */
#include <ListView.h>

#include <algorithm>

#include <InputEvent.h>
#include <ListItem.h>
#include <Message.h>
#include <OS.h>
#include <StringItem.h>
#include <ViewAccess.h>
#include <ViewSnapshot.h>
#include <Window.h>

using BPrivate::ViewAccess;

BListView::BListView(BRect frame, const char* name, list_view_type, uint32 resizingMode,
	uint32 flags) :
	BView(frame, name, resizingMode, flags)
{
	ViewAccess::SetHooks(*this, ViewAccess::kListView);
}

BListView::~BListView() = default;

void
BListView::AttachedToWindow()
{
	BView::AttachedToWindow();
	if (!Messenger().IsValid())
		SetTarget(Window());
}

bool
BListView::AddItem(BListItem* item)
{
	return AddItem(item, CountItems());
}

bool
BListView::AddItem(BListItem* item, int32 index)
{
	if (item == nullptr || index < 0 || index > CountItems() || HasItem(item))
		return false;
	fItems.insert(fItems.begin() + index, item);
	// An insertion at or before the selected row pushes that item down by one. With row 2
	// selected, inserting at 2 makes the selection 3, still the same item; inserting at 3 leaves
	// it at 2.
	if (fSelection >= index)
		fSelection++;
	BFont font;
	GetFont(&font);
	item->Update(this, &font);
	ViewAccess::NotifyChanged(*this);
	return true;
}

bool
BListView::RemoveItem(BListItem* item)
{
	int32 index = IndexOf(item);
	if (index < 0)
		return false;
	return RemoveItem(index) != nullptr;
}

BListItem*
BListView::RemoveItem(int32 index)
{
	if (index < 0 || index >= CountItems())
		return nullptr;
	BListItem* item = fItems[index];
	fItems.erase(fItems.begin() + index);
	// Taking out the selected item leaves nothing selected, and the item is deselected because it
	// lives on with the caller. A selection further down moves up: with row 4 selected, removing
	// row 1 makes it 3. Neither case calls SelectionChanged or sends the selection message.
	if (fSelection == index) {
		fSelection = -1;
		item->Deselect();
	} else if (fSelection > index) {
		fSelection--;
	}
	ViewAccess::NotifyChanged(*this);
	return item;
}

BListItem*
BListView::ItemAt(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return nullptr;
	return fItems[index];
}

int32
BListView::IndexOf(const BListItem* item) const
{
	// Compares pointers, not contents, so two items with equal text count as different.
	auto found = std::find(fItems.begin(), fItems.end(), item);
	return found == fItems.end() ? -1 : static_cast<int32>(found - fItems.begin());
}

int32
BListView::CountItems() const
{
	return static_cast<int32>(fItems.size());
}

bool
BListView::HasItem(const BListItem* item) const
{
	return IndexOf(item) >= 0;
}

void
BListView::MakeEmpty()
{
	// Must come before the clear, while the index still refers to an item. The items themselves
	// are not deleted.
	if (fSelection >= 0)
		fItems[fSelection]->Deselect();
	fItems.clear();
	fSelection = -1;
	ViewAccess::NotifyChanged(*this);
}

void
BListView::InvalidateItem(int32 index)
{
	if (index >= 0 && index < CountItems())
		ViewAccess::NotifyChanged(*this);
}

int32
BListView::CurrentSelection(int32 index) const
{
	// At most one row is selected, so only position 0 of the selection can hold an answer.
	if (index != 0)
		return -1;
	return fSelection;
}

void
BListView::Select(int32 index, bool)
{
	if (index < 0 || index >= CountItems())
		return;
	ChangeSelection(index);
}

void
BListView::ChangeSelection(int32 index)
{
	// Selecting the current row again does nothing, so neither the hook nor the message repeats.
	if (index == fSelection)
		return;
	if (fSelection >= 0)
		fItems[fSelection]->Deselect();
	// The index and both items' flags are settled before the hook and the message, so an override
	// of SelectionChanged that asks for CurrentSelection sees the new row.
	fSelection = index;
	if (fSelection >= 0)
		fItems[fSelection]->Select();
	ViewAccess::NotifyChanged(*this);
	SelectionChanged();
	if (fSelectionMessage)
		Send(fSelectionMessage.get());
}

void
BListView::SelectionChanged()
{
}

void
BListView::SetSelectionMessage(BMessage* message)
{
	fSelectionMessage.reset(message);
}

void
BListView::SetInvocationMessage(BMessage* message)
{
	SetMessage(message);
}

status_t
BListView::Invoke(BMessage* message)
{
	if (message == nullptr)
		message = Message();
	if (message == nullptr)
		return B_BAD_VALUE;
	return Send(message);
}

status_t
BListView::Send(BMessage* message)
{
	// Works on a copy so that the stored message does not collect more fields with each sending.
	// The "index" is -1 when nothing is selected.
	BMessage copy(*message);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", this);
	copy.AddInt32("index", fSelection);
	return BInvoker::Invoke(&copy);
}

namespace BPrivate {

const ViewHooks ViewAccess::kListView = {&ViewAccess::FillListViewSnapshot,
	&ViewAccess::ListViewInput};

void
ViewAccess::ListViewInput(BView& view, const InputEvent& input)
{
	auto& list = static_cast<BListView&>(view);
	if (const auto* selected = std::get_if<RowSelected>(&input)) {
		if (selected->row >= 0 && selected->row < list.CountItems())
			list.Select(selected->row);
	} else if (const auto* invoked = std::get_if<RowInvoked>(&input)) {
		if (invoked->row < 0 || invoked->row >= list.CountItems())
			return;
		// Selecting first makes Invoke report this row as "index". If the row was not selected
		// yet, a selection message goes out ahead of the invocation message.
		list.Select(invoked->row);
		if (list.Message() != nullptr)
			list.Invoke();
	}
}

void
ViewAccess::FillListViewSnapshot(const BView& view, ViewSnapshot* snapshot)
{
	FillViewSnapshot(view, snapshot);
	const auto& list = static_cast<const BListView&>(view);
	snapshot->kind = ViewKind::kListView;
	snapshot->selection = list.fSelection;
	for (const BListItem* item : list.fItems) {
		// An item of another class, or one without text, still adds an empty entry, so that row
		// numbers in the snapshot match indexes in the list.
		const BStringItem* stringItem = dynamic_cast<const BStringItem*>(item);
		const char* text = stringItem != nullptr ? stringItem->Text() : nullptr;
		snapshot->items.emplace_back(text != nullptr ? text : "");
	}
}

}  // namespace BPrivate
