/*
 * Exercises the parent and child links between BView objects, first without a window, then through
 * archives, then inside a BWindow. Plain views show which additions and removals are refused and
 * that a refusal leaves the links alone. ArchivedView, registered by name, lets children travel
 * through a BMessage and be rebuilt. HookView counts attach and detach calls and reports its
 * destruction to a counter outside itself, so ownership can still be checked once the views are
 * gone.
 */
#include <gtest/gtest.h>

#include <Archivable.h>
#include <Message.h>
#include <View.h>
#include <Window.h>

namespace {

class HookView : public BView {
public:
	// The counter is optional and stays the caller's; it must outlive the view, because the
	// destructor writes through it.
	HookView(const char* name, int* destroyed = nullptr) :
		BView(BRect(0, 0, 10, 10), name, B_FOLLOW_NONE, 0),
		fDestroyed(destroyed)
	{
	}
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
	root.AddChild(grandchild);    // already has a parent
	grandchild->AddChild(child);  // would make a cycle
	EXPECT_EQ(root.CountChildren(), 1);
	EXPECT_EQ(child->CountChildren(), 1);
	EXPECT_EQ(grandchild->CountChildren(), 0);
	EXPECT_EQ(root.FindView("grandchild"), grandchild);
	EXPECT_EQ(root.ChildAt(1), nullptr);
	EXPECT_EQ(root.ChildAt(-1), nullptr);
	// The root has no parent to leave, and the grandchild is a descendant but not a direct child,
	// so both removals return false.
	EXPECT_FALSE(root.RemoveSelf());
	EXPECT_FALSE(root.RemoveChild(grandchild));
}

TEST(ViewTreeTest, RemoveChildTakesOnlyADirectChild)
{
	BView root(BRect(0, 0, 100, 100), "root", B_FOLLOW_ALL_SIDES, 0);
	BView* child = new BView(BRect(0, 0, 10, 10), "child", B_FOLLOW_NONE, 0);
	BView stranger(BRect(0, 0, 10, 10), "stranger", B_FOLLOW_NONE, 0);
	root.AddChild(child);
	EXPECT_FALSE(root.RemoveChild(&stranger));
	EXPECT_FALSE(root.RemoveChild(nullptr));
	EXPECT_EQ(root.CountChildren(), 1);

	EXPECT_TRUE(root.RemoveChild(child));
	EXPECT_EQ(root.CountChildren(), 0);
	EXPECT_EQ(child->Parent(), nullptr);
	EXPECT_FALSE(root.RemoveChild(child));
	// Once removed, the child no longer belongs to the root, so the test deletes it itself.
	delete child;
}

// A view whose archive names its class, so that it can be rebuilt.
class ArchivedView : public BView {
public:
	ArchivedView(BRect frame, const char* name) : BView(frame, name, B_FOLLOW_NONE, 0) {}
	explicit ArchivedView(BMessage* archive) : BView(archive) {}

	status_t Archive(BMessage* archive, bool deep) const override
	{
		// The class name is added only after the base class has archived the view; a base failure
		// is returned as it is.
		status_t status = BView::Archive(archive, deep);
		return status != B_OK ? status : archive->AddString(B_CLASS_FIELD, "ArchivedView");
	}

	static BArchivable* Instantiate(BMessage* archive)
	{
		return validate_instantiation(archive, "ArchivedView") ? new ArchivedView(archive)
															   : nullptr;
	}
};

TEST(ViewTreeTest, ADeepArchiveBringsBackTheChildrenAShallowOneDoesNot)
{
	// The name that Archive() writes has to be registered before the deep archive is rebuilt, and
	// is unregistered at the end of the test.
	ASSERT_EQ(BPrivate::register_archivable("ArchivedView", &ArchivedView::Instantiate), B_OK);
	BView parent(BRect(0, 0, 100, 100), "parent", B_FOLLOW_ALL_SIDES, 0);
	parent.AddChild(new ArchivedView(BRect(1, 2, 10, 20), "first"));
	parent.AddChild(new ArchivedView(BRect(5, 5, 30, 30), "second"));
	for (bool deep : {true, false}) {
		SCOPED_TRACE(deep);
		BMessage archive;
		ASSERT_EQ(parent.Archive(&archive, deep), B_OK);
		BView rebuilt(&archive);
		if (!deep) {
			EXPECT_EQ(rebuilt.CountChildren(), 0);
			continue;
		}
		ASSERT_EQ(rebuilt.CountChildren(), 2);
		EXPECT_STREQ(rebuilt.ChildAt(0)->Name(), "first");
		EXPECT_EQ(rebuilt.ChildAt(0)->Frame(), BRect(1, 2, 10, 20));
		EXPECT_STREQ(rebuilt.ChildAt(1)->Name(), "second");
		EXPECT_EQ(rebuilt.ChildAt(1)->Parent(), &rebuilt);
	}
	BPrivate::unregister_archivable("ArchivedView");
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
	// Only the parent is removed, yet the child must be detached with it, lose its looper and give
	// up the focus.
	EXPECT_TRUE(parent->RemoveSelf());
	EXPECT_EQ(child->detached, 1);
	EXPECT_EQ(child->Looper(), nullptr);
	EXPECT_EQ(window->CurrentFocus(), nullptr);
	EXPECT_EQ(window->CountChildren(), 0);

	// Adding the subtree back hands it to the window again, so Quit() destroys parent and child
	// and the count reaches 2.
	window->AddChild(parent);
	window->Quit();
	EXPECT_EQ(destroyed, 2);
}

}  // namespace
