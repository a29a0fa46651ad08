#include <gtest/gtest.h>

#include <View.h>
#include <Window.h>

namespace {

class HookView : public BView {
public:
	HookView(const char* name, int* destroyed = nullptr)
		: BView(BRect(0, 0, 10, 10), name, B_FOLLOW_NONE, 0), fDestroyed(destroyed) {}
	~HookView() override
	{
		if (fDestroyed != nullptr)
			(*fDestroyed)++;
	}
	void AttachedToWindow() override { attached++; }
	void DetachedFromWindow() override { detached++; }
	int attached = 0;
	int detached = 0;

private:
	int* fDestroyed;
};

TEST(ViewTreeTest, BadAdditionsAreRefusedAndChangeNothing)
{
	BView root(BRect(0, 0, 100, 100), "root", B_FOLLOW_ALL_SIDES, 0);
	BView* child = new BView(BRect(0, 0, 10, 10), "child", B_FOLLOW_NONE, 0);
	BView* grandchild = new BView(BRect(0, 0, 5, 5), "grandchild", B_FOLLOW_NONE, 0);
	root.AddChild(child);
	child->AddChild(grandchild);

	root.AddChild(nullptr);
	root.AddChild(&root);
	root.AddChild(grandchild);			// already has a parent
	grandchild->AddChild(child);		// would make a cycle
	EXPECT_EQ(root.CountChildren(), 1);
	EXPECT_EQ(child->CountChildren(), 1);
	EXPECT_EQ(grandchild->CountChildren(), 0);
	EXPECT_EQ(root.FindView("grandchild"), grandchild);
	EXPECT_EQ(root.ChildAt(1), nullptr);
	EXPECT_EQ(root.ChildAt(-1), nullptr);
	EXPECT_FALSE(root.RemoveSelf());
	EXPECT_FALSE(root.RemoveChild(grandchild));
}

TEST(ViewTreeTest, AttachingJoinsTheWindowsHandlersAndDeletingOwnsChildren)
{
	int destroyed = 0;
	BWindow* window = new BWindow(BRect(0, 0, 100, 100), "Tree", B_TITLED_WINDOW, 0);
	ASSERT_TRUE(window->Lock());
	HookView* parent = new HookView("parent", &destroyed);
	HookView* child = new HookView("child", &destroyed);
	parent->AddChild(child);
	EXPECT_EQ(child->attached, 0);
	window->AddChild(parent);
	EXPECT_EQ(parent->attached, 1);
	EXPECT_EQ(child->attached, 1);
	EXPECT_EQ(child->Looper(), window);
	EXPECT_EQ(child->Window(), window);
	EXPECT_EQ(window->ChildAt(0), parent);

	child->MakeFocus(true);
	EXPECT_EQ(window->CurrentFocus(), child);
	EXPECT_TRUE(parent->RemoveSelf());
	EXPECT_EQ(child->detached, 1);
	EXPECT_EQ(child->Looper(), nullptr);
	EXPECT_EQ(window->CurrentFocus(), nullptr);
	EXPECT_EQ(window->CountChildren(), 0);

	window->AddChild(parent);
	window->Quit();
	EXPECT_EQ(destroyed, 2);
}

}	// namespace
