/*
 * Fills a list view with three string items and checks that lookups by pointer agree with the row
 * order, and that a selection marks a single row.
 */
#include <gtest/gtest.h>

#include <ListView.h>
#include <StringItem.h>

namespace {

TEST(ListViewTest, EveryItemIsFoundAtItsIndex)
{
	BListView list(BRect(0, 0, 99, 99), "List");
	BStringItem first("first"), middle("middle"), last("last"), outside("outside");
	EXPECT_FALSE(list.HasItem(&first));

	for (BStringItem* item : {&first, &middle, &last})
		ASSERT_TRUE(list.AddItem(item));
	EXPECT_EQ(list.CountItems(), 3);
	// The item that was not added and the null pointer both give -1.
	const struct {
		const BListItem* item;
		int32 index;
	} rows[] = {{&first, 0}, {&middle, 1}, {&last, 2}, {&outside, -1}, {nullptr, -1}};
	for (const auto& row : rows) {
		SCOPED_TRACE(row.index);
		EXPECT_EQ(list.IndexOf(row.item), row.index);
		EXPECT_EQ(list.HasItem(row.item), row.index >= 0);
	}
	// The cast chooses the overload that takes an index, since a bare 0 could also be a null item
	// pointer.
	while (list.CountItems() > 0)
		list.RemoveItem(static_cast<int32>(0));
}

TEST(ListViewTest, OnlyTheSelectedRowIsMarked)
{
	BListView list(BRect(0, 0, 99, 99), "List");
	BStringItem first("first"), middle("middle"), last("last");
	for (BStringItem* item : {&first, &middle, &last})
		ASSERT_TRUE(list.AddItem(item));
	// Jumps down, back up and to row 0 again, so a mark left behind by an earlier selection would
	// show.
	for (int32 selected : {0, 2, 1, 0}) {
		SCOPED_TRACE(selected);
		list.Select(selected);
		EXPECT_EQ(list.CurrentSelection(), selected);
		for (int32 row = 0; row < 3; row++)
			EXPECT_EQ(list.ItemAt(row)->IsSelected(), row == selected) << row;
	}
	while (list.CountItems() > 0)
		list.RemoveItem(static_cast<int32>(0));
}

}  // namespace
