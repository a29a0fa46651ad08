// A list item that shows one line of text. The item owns a copy of its text.
#ifndef STRING_ITEM_H
#define STRING_ITEM_H

#include <string>

#include <ListItem.h>

class BStringItem : public BListItem {
public:
	explicit BStringItem(const char* text, uint32 outlineLevel = 0, bool expanded = true);
	virtual ~BStringItem();

	virtual void DrawItem(BView* owner, BRect frame, bool complete = false) override;
	virtual void SetText(const char* text);
	const char* Text() const;
	virtual void Update(BView* owner, const BFont* font) override;

private:
	std::string fText;
};

#endif
