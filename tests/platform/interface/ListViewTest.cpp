#include <gtest/gtest.h>

#include <ListView.h>
#include <StringItem.h>

namespace {

TEST(ListViewTest, ItemsAreFoundFromEitherEnd)
{
	BListView list(BRect(0, 0, 99, 99), "List");
	BStringItem first("first"), middle("middle"), last("last"), outside("outside");
	EXPECT_TRUE(list.IsEmpty());
	EXPECT_EQ(list.FirstItem(), nullptr);
	EXPECT_EQ(list.LastItem(), nullptr);
	EXPECT_FALSE(list.HasItem(&first));

	for (BStringItem* item : {&first, &middle, &last})
		ASSERT_TRUE(list.AddItem(item));
	EXPECT_FALSE(list.IsEmpty());
	EXPECT_EQ(list.FirstItem(), &first);
	EXPECT_EQ(list.LastItem(), &last);
	const struct {
		const BListItem* item;
		int32 index;
	} rows[] = {{&first, 0}, {&middle, 1}, {&last, 2}, {&outside, -1}, {nullptr, -1}};
	for (const auto& row : rows) {
		SCOPED_TRACE(row.index);
		EXPECT_EQ(list.IndexOf(row.item), row.index);
		EXPECT_EQ(list.HasItem(row.item), row.index >= 0);
	}
	while (!list.IsEmpty())
		list.RemoveItem(static_cast<int32>(0));
}

}	// namespace
