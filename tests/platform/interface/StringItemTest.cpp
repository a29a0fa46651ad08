/*
 * Checks a string item's text, outline, selection and enabled state on bare items, without a list
 * or a window.
 */
#include <gtest/gtest.h>

#include <string>

#include <StringItem.h>

namespace {

// SetText is virtual: a derived item sees every change of the text.
class CountingItem : public BStringItem {
public:
	CountingItem() : BStringItem("start", 2, false) {}
	void SetText(const char* text) override
	{
		changes++;
		BStringItem::SetText(text);
	}
	int changes = 0;
};

}

TEST(StringItem, OwnsItsTextAndKeepsItsOutlineState)
{
	std::string source = "first";
	BStringItem item(source.c_str());
	// Changing the source afterwards would show in the item if it had kept the pointer instead of
	// a copy.
	source[0] = 'X';
	EXPECT_STREQ("first", item.Text());
	EXPECT_EQ(0u, item.OutlineLevel());
	EXPECT_TRUE(item.IsExpanded());
	item.SetExpanded(false);
	EXPECT_FALSE(item.IsExpanded());

	// A null text reads back as an empty string, from the constructor and from SetText alike.
	BStringItem empty(nullptr);
	EXPECT_STREQ("", empty.Text());
	empty.SetText(nullptr);
	EXPECT_STREQ("", empty.Text());

	CountingItem counting;
	BStringItem* base = &counting;
	base->SetText("changed");
	// One call, not two: setting the text in the constructor does not reach the override.
	EXPECT_EQ(1, counting.changes);
	EXPECT_STREQ("changed", counting.Text());
	EXPECT_EQ(2u, counting.OutlineLevel());
	EXPECT_FALSE(counting.IsExpanded());
}

TEST(StringItem, SelectionAndEnabledState)
{
	BStringItem item("row");
	EXPECT_FALSE(item.IsSelected());
	EXPECT_TRUE(item.IsEnabled());
	item.Select();
	item.SetEnabled(false);
	EXPECT_TRUE(item.IsSelected());
	EXPECT_FALSE(item.IsEnabled());
	item.Deselect();
	EXPECT_FALSE(item.IsSelected());
	// Even without an owner or a font the item must end up with a height above zero.
	item.Update(nullptr, nullptr);
	EXPECT_GT(item.Height(), 0.0f);
}
