// A list of items, one selected at most. The list never deletes its items;
// whoever removes one owns it. Selecting or invoking a row sends nothing
// unless a selection or invocation message was set.
#ifndef LIST_VIEW_H
#define LIST_VIEW_H

#include <memory>
#include <vector>

#include <Invoker.h>
#include <View.h>

class BListItem;

enum list_view_type {
	B_SINGLE_SELECTION_LIST,
	B_MULTIPLE_SELECTION_LIST,
};

class BListView : public BView, public BInvoker {
public:
	BListView(BRect frame, const char* name, list_view_type type = B_SINGLE_SELECTION_LIST,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE);
	virtual ~BListView();

	virtual void AttachedToWindow() override;

	// Adding fails (false) for a null item, one already in this list, or an
	// index outside 0..CountItems().
	virtual bool AddItem(BListItem* item);
	virtual bool AddItem(BListItem* item, int32 index);
	virtual bool RemoveItem(BListItem* item);
	virtual BListItem* RemoveItem(int32 index);
	BListItem* ItemAt(int32 index) const;
	int32 IndexOf(const BListItem* item) const;
	int32 CountItems() const;
	bool HasItem(const BListItem* item) const;
	virtual void MakeEmpty();
	void InvalidateItem(int32 index);

	// Index of the selected item (index 0 of the selection), or a negative
	// number when nothing is selected.
	int32 CurrentSelection(int32 index = 0) const;
	void Select(int32 index, bool extend = false);

	virtual void SetSelectionMessage(BMessage* message);
	virtual void SetInvocationMessage(BMessage* message);
	// Sends the invocation message (or the given one) with "index" (the
	// selected row), "when" and "source" added.
	virtual status_t Invoke(BMessage* message = nullptr) override;

	virtual void SelectionChanged();

private:
	friend class BPrivate::ViewAccess;

	void ChangeSelection(int32 index);
	status_t Send(BMessage* message);

	// Not owned.
	std::vector<BListItem*> fItems;
	int32 fSelection = -1;
	std::unique_ptr<BMessage> fSelectionMessage;
};

#endif
