// What the display is told about the host editor's own appearance: a modal
// window on a plain panel.
#include <gtest/gtest.h>

#include <HeadlessDriver.h>
#include <HostEditor.h>
#include <InterfaceDefs.h>
#include <RecordingWindow.h>
#include <Window.h>

using BPrivate::HeadlessDriver;
using BPrivate::ViewKind;
using BPrivate::ViewSnapshot;
using BPrivate::WindowSnapshot;

TEST(HostEditorLook, ModalWindowOnAPlainPanel)
{
	HeadlessDriver driver;
	ASSERT_EQ(driver.InitCheck(), B_OK);
	RecordingWindow* parent = new RecordingWindow("Editor look parent");
	parent->Show();
	HostEditor* editor = new HostEditor(parent);
	editor->Show();
	WindowSnapshot shown;
	ASSERT_TRUE(driver.WaitForWindow("Host Editor", &shown));
	ASSERT_EQ(driver.Sync(shown.id), B_OK);
	ASSERT_TRUE(driver.GetWindow(shown.id, &shown));

	EXPECT_EQ(shown.look, B_MODAL_WINDOW_LOOK);
	EXPECT_EQ(shown.feel, B_MODAL_APP_WINDOW_FEEL);
	// On the workspace it opens on, not on every one.
	EXPECT_EQ(shown.workspaces, B_CURRENT_WORKSPACE);
	const ViewSnapshot* background = shown.FindView("background");
	ASSERT_NE(background, nullptr);
	EXPECT_EQ(background->kind, ViewKind::kBox);
	EXPECT_EQ(background->borderStyle, B_PLAIN_BORDER);
	EXPECT_EQ(background->viewColor, ui_color(B_PANEL_BACKGROUND_COLOR));

	ASSERT_EQ(driver.Click(shown.id, "BtnCancel"), B_OK);
	EXPECT_TRUE(driver.WaitUntilGone(shown.id));
	WindowSnapshot parentShown;
	ASSERT_TRUE(driver.FindWindow("Editor look parent", &parentShown));
	quit_looper(parent);
	EXPECT_TRUE(driver.WaitUntilGone(parentShown.id));
}
