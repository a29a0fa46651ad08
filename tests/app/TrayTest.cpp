// The tray view in the tray host, with the headless display: archiving and
// rebuilding, drawing, clicks, the menu and what reaches the application.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <Alert.h>
#include <Application.h>
#include <Archivable.h>
#include <Bitmap.h>
#include <Deskbar.h>
#include <File.h>
#include <HeadlessDisplay.h>
#include <HeadlessDriver.h>
#include <InterfaceDefs.h>
#include <Invoker.h>
#include <MenuItem.h>
#include <Message.h>
#include <Messenger.h>
#include <PopUpMenu.h>
#include <PrivateResourceReads.h>
#include <PrivateTrayHost.h>
#include <Roster.h>
#include <View.h>

#include "AppIdentity.h"
#include "Eventually.h"
#include "ApplicationThread.h"
#include "IconArt.h"
#include "RecordingWindow.h"
#include "ShelfView.h"
#include "TrayMenu.h"
#include "WaitableLog.h"

using BPrivate::HeadlessDisplay;
using BPrivate::HeadlessDriver;
using BPrivate::MenuSnapshot;

namespace {

// RecordingApp keeps messages with this code out of its log, so they do not disturb the counts
// that the tests wait for and compare.
const uint32 kBarrier = '_TBR';

// Stands in for the application the tray view talks to: records what
// reaches it (hooks included; the view's requests to watch the update status
// apart) and quits only when allowed.
class RecordingApp : public BApplication {
public:
	// Runs under the signature that the test views write into "add_on". AddItem refuses an archive
	// that names another program, so the two must agree.
	RecordingApp() : BApplication(kAppSignature) {}

	// Records first and hands the message to the base class afterwards, so logging changes nothing
	// in how BApplication treats it.
	void MessageReceived(BMessage* message) override
	{
		// Kept in a log of its own because the view sends this request by itself. In `received` it
		// would shift counts such as the WaitForCount(1) after a menu choice.
		if (message->what == ShelfView::kMsgWatchStatus)
			watches.Add(*message);
		else if (message->what != kBarrier)
			received.Add(*message);
		BApplication::MessageReceived(message);
	}

	// The hook gets no message, so a bare one with the code stands in for it; a test can compare
	// `what` but no fields.
	void AboutRequested() override { received.Add(BMessage(B_ABOUT_REQUESTED)); }

	// While allowQuit is false the request is logged and refused, so a test can choose "Quit" and
	// the application is still there for the next step. Once it is true the request is granted and
	// not logged.
	bool QuitRequested() override
	{
		if (!allowQuit)
			received.Add(BMessage(B_QUIT_REQUESTED));
		return allowQuit;
	}

	// Atomic because TearDown sets it from the test's thread while the application's loop may be
	// reading it in QuitRequested.
	std::atomic<bool> allowQuit{false};
	WaitableLog<BMessage> received;
	WaitableLog<BMessage> watches;
};

// The expected pixels come from the art in the source tree, one colour map index a pixel, so a
// test compares the drawing with the art and not with what the program itself read.
std::vector<uint8_t>
mini_icon_art()
{
	return read_icon_art(std::string(ZEPHLY_SOURCE_DIR) + "/app/resources/mini_icon.txt");
}

std::vector<uint8_t>
large_icon_art()
{
	return read_icon_art(std::string(ZEPHLY_SOURCE_DIR) + "/app/resources/large_icon.txt");
}

// True when image shows the colour-mapped art pixel for pixel: the map's
// colour where the art has one, alpha 0 where it is transparent.
::testing::AssertionResult
shows_art(const BPrivate::ViewImage& image, const std::vector<uint8_t>& art, int32 side)
{
	// Four bytes a pixel: art of 16 x 16 has 256 entries, so the image must hold 1024 bytes.
	// Checking this first keeps the loop's indexes inside both arrays.
	if (image.width != side || image.height != side || image.rgba.size() != art.size() * 4)
		return ::testing::AssertionFailure() << image.width << " x " << image.height;
	for (size_t pixel = 0; pixel < art.size(); pixel++) {
		const uint8* shown = &image.rgba[pixel * 4];
		// For a transparent pixel alpha alone counts; its colour bytes may hold anything.
		if (art[pixel] == B_TRANSPARENT_MAGIC_CMAP8) {
			if (shown[3] != 0)
				return ::testing::AssertionFailure() << "pixel " << pixel << " is not transparent";
			continue;
		}
		const rgb_color& expected = system_colors()->color_list[art[pixel]];
		// The bytes lie in the order blue, green, red, alpha, whatever the field name `rgba`
		// suggests.
		if (shown[0] != expected.blue || shown[1] != expected.green || shown[2] != expected.red
			|| shown[3] != 255)
			return ::testing::AssertionFailure() << "pixel " << pixel << " differs";
	}
	return ::testing::AssertionSuccess();
}

// Lists the names in the order the message holds them, which the archive test relies on. GetInfo
// is asked for index 0, 1, 2 and so on until it fails, which marks the end.
std::vector<std::string>
field_names(const BMessage& message)
{
	std::vector<std::string> names;
	char* name = nullptr;
	type_code type = 0;
	int32 count = 0;
	for (int32 index = 0; message.GetInfo(B_ANY_TYPE, index, &name, &type, &count) == B_OK; index++)
		names.push_back(name);
	return names;
}

// A tray view whose archive names another program.
class ForeignShelfView : public ShelfView {
public:
	status_t Archive(BMessage* archive, bool deep) const override
	{
		ShelfView::Archive(archive, deep);
		// Replaced and not added: AddString would append a second value behind ShelfView's, and a
		// plain lookup would still find the first.
		archive->ReplaceString("add_on", "application/x-vnd.Someone-Else");
		return B_OK;
	}
};

// The tray view with a mark of its own over the icon (a state, say).
class MarkedShelfView : public ShelfView {
public:
	MarkedShelfView() = default;
	explicit MarkedShelfView(BMessage* archive) : ShelfView(archive) {}

	// Takes the archive without checking its class, so the name it is registered under alone
	// decides that it is called. The caller owns the result.
	static BArchivable* Instantiate(BMessage* archive) { return new MarkedShelfView(archive); }

	status_t Archive(BMessage* archive, bool deep) const override
	{
		ShelfView::Archive(archive, deep);
		// Adds the name the test registers Instantiate under, behind the "ShelfView" that the base
		// has already written. The "add_on" stays the base's.
		archive->AddString("class", "MarkedShelfView");
		return B_OK;
	}

	void Draw(BRect updateRect) override
	{
		// The icon is drawn first so that the mark lies over it. The rectangle includes both its
		// edges: 12 to 15 each way is 4 x 4 pixels in the lower right corner, enough to make the
		// drawing differ from the plain art.
		ShelfView::Draw(updateRect);
		SetHighColor(rgb_color{255, 0, 0, 255});
		FillRect(BRect(12, 12, 15, 15));
	}
};

// A registered class that does not rebuild a view.
BArchivable*
instantiate_not_a_view(BMessage*)
{
	// Rebuilding succeeds and gives an object, but a cast to BView yields null. This is the case
	// AddItem answers with B_BAD_TYPE.
	return new BArchivable;
}

// A proper view with a registered class and the right program in its archive, so that nothing but
// the object rebuilt from it is wrong.
class NotAViewArchiver : public BView {
public:
	NotAViewArchiver() : BView(BRect(0, 0, 15, 15), "NotAView", B_FOLLOW_NONE, 0) {}

	status_t Archive(BMessage* archive, bool deep) const override
	{
		BView::Archive(archive, deep);
		archive->AddString("class", "NotAView");
		archive->AddString("add_on", kAppSignature);
		return B_OK;
	}
};

// What a tray view saw of a click, on its own thread.
struct SeenClick {
	// In the view's own coordinates, as MouseDown was handed it.
	BPoint where;
	BPoint onScreen;  // ConvertToScreen(where)
	uint32 buttons = 0;
	// Compared between clicks to show that the window holding the view stays where it is, although
	// the clicks come from different places on the screen.
	BRect windowFrame;
};

// At file scope because the tray works with a rebuilt copy of the view, to which the test holds no
// pointer. It is not emptied between uses, so a reader has to count from the number of entries it
// found before its own clicks.
WaitableLog<SeenClick> sSeenClicks;

// A tray view that records every click it is handed.
class ClickProbeView : public BView {
public:
	ClickProbeView() : BView(BRect(0, 0, 15, 15), "ClickProbe", B_FOLLOW_NONE, B_WILL_DRAW) {}
	explicit ClickProbeView(BMessage* archive) : BView(archive) {}

	static BArchivable* Instantiate(BMessage* archive) { return new ClickProbeView(archive); }

	status_t Archive(BMessage* archive, bool deep) const override
	{
		BView::Archive(archive, deep);
		// A plain BView archive names no class and is refused with B_NAME_NOT_FOUND, so the
		// subclass adds it. The string must be the one passed to register_archivable.
		archive->AddString("class", "ClickProbeView");
		archive->AddString("add_on", kAppSignature);
		return B_OK;
	}

	// Everything is read inside the hook, while the click is the current one. Window() is not null
	// here, since a view gets clicks when it is attached.
	void MouseDown(BPoint where) override
	{
		SeenClick click;
		click.where = where;
		click.onScreen = ConvertToScreen(where);
		GetMouse(nullptr, &click.buttons);
		click.windowFrame = Window()->Frame();
		sSeenClicks.Add(click);
	}
};

// A tray view that names its tool tip after the last click it was handed.
class ToolTipProbeView : public BView {
public:
	ToolTipProbeView() : BView(BRect(0, 0, 15, 15), "ToolTipProbe", B_FOLLOW_NONE, 0) {}
	explicit ToolTipProbeView(BMessage* archive) : BView(archive) {}

	static BArchivable* Instantiate(BMessage* archive) { return new ToolTipProbeView(archive); }

	status_t Archive(BMessage* archive, bool deep) const override
	{
		BView::Archive(archive, deep);
		archive->AddString("class", "ToolTipProbeView");
		archive->AddString("add_on", kAppSignature);
		return B_OK;
	}

	void MouseDown(BPoint) override
	{
		uint32 buttons = 0;
		GetMouse(nullptr, &buttons);
		// A null text takes the tool tip away, so a primary click sets "primary" and any other
		// button clears it. The drawing stays the same in both cases.
		SetToolTip(buttons == B_PRIMARY_MOUSE_BUTTON ? "primary" : nullptr);
	}
};

// The application runs in its own loop while the test's thread plays the user through fDriver.
// What the tray sends ends up in fApp's logs, so tests wait on those logs and on the display's
// snapshots instead of assuming that a click has taken effect when the call returns.
class TrayTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// The tray rebuilds the view from its archive by class name, so the name has to be
		// registered before the first AddItem. Registering it for each test also makes up for the
		// archive test that takes it out again.
		BPrivate::register_archivable("ShelfView", &ShelfView::Instantiate);
		fApp = fAppThread.Start();
		fDriver.emplace();
		ASSERT_EQ(fDriver->InitCheck(), B_OK);
	}

	void TearDown() override
	{
		BDeskbar deskbar;
		// Ends when the tray is empty or when no item of this name is left: RemoveItem then fails
		// with B_NAME_NOT_FOUND, so an item of another name cannot keep the loop going.
		while (deskbar.CountItems() > 0 && deskbar.RemoveItem(kTrayItemName) == B_OK) {
		}
		// A test that stops at a failed ASSERT may have left the tray switched off.
		if (HeadlessDisplay* display = HeadlessDisplay::Running())
			display->SetTrayAvailable(true);
		// Must come before Stop, since QuitRequested refuses until this is set.
		fApp->allowQuit = true;
		fAppThread.Stop();
	}

	// A failed ASSERT in here ends this helper and not the test that called it, so the test runs
	// on and fails at a later step as well.
	void AddTrayView()
	{
		BDeskbar deskbar;
		ShelfView* view = new ShelfView();
		ASSERT_EQ(deskbar.AddItem(view), B_OK);
		delete view;
		ASSERT_TRUE(fDriver->WaitForTrayItems(kTrayItemName, 1));
	}

	// Opens the menu with a secondary click at the item's centre.
	MenuSnapshot OpenMenu() { return open_tray_menu(*fDriver); }

	ApplicationThread<RecordingApp> fAppThread;
	// Borrowed from fAppThread; not to be used after Stop.
	RecordingApp* fApp = nullptr;
	// Optional so that the driver can be made in SetUp, after the application has started, and not
	// together with the fixture.
	std::optional<HeadlessDriver> fDriver;
};

}  // namespace

TEST_F(TrayTest, RebuiltViewDrawsTheMiniIconAndLeavesTheRestTransparent)
{
	BDeskbar deskbar;
	ShelfView* view = new ShelfView();
	// Starts at a value no item may have, so the check below shows that AddItem filled it in.
	int32 id = -1;
	ASSERT_EQ(deskbar.AddItem(view, &id), B_OK);
	// The tray keeps its own copy: the caller's view goes at once.
	delete view;
	EXPECT_GT(id, 0);
	EXPECT_TRUE(deskbar.HasItem(kTrayItemName));
	EXPECT_TRUE(deskbar.HasItem(id));
	EXPECT_EQ(deskbar.CountItems(), 1);
	ASSERT_TRUE(fDriver->WaitForTrayItems(kTrayItemName, 1));

	std::vector<BPrivate::TrayItemSnapshot> items = fDriver->TrayItems();
	ASSERT_EQ(items.size(), 1u);
	ASSERT_NE(items[0].image, nullptr);
	const BPrivate::ViewImage& image = *items[0].image;
	ASSERT_EQ(image.width, 16);
	ASSERT_EQ(image.height, 16);

	const std::vector<uint8_t> art = mini_icon_art();
	ASSERT_EQ(art.size(), 256u);
	// Counted so that the two checks after the loop can tell that both kinds of pixel occurred.
	// Art that was all transparent or all coloured would leave one branch untested.
	int transparent = 0;
	for (int pixel = 0; pixel < 256; pixel++) {
		// Pixels run row by row: pixel 17, the second of the second row, has its four bytes at 68
		// to 71.
		const uint8* shown = &image.rgba[pixel * 4];
		SCOPED_TRACE(pixel);
		if (art[pixel] == B_TRANSPARENT_MAGIC_CMAP8) {
			// The desktop's tray shows through: no colour of the model's.
			transparent++;
			EXPECT_EQ(shown[3], 0);
			continue;
		}
		const rgb_color& expected = system_colors()->color_list[art[pixel]];
		EXPECT_EQ(shown[0], expected.blue);
		EXPECT_EQ(shown[1], expected.green);
		EXPECT_EQ(shown[2], expected.red);
		EXPECT_EQ(shown[3], 255);
	}
	EXPECT_GT(transparent, 0);
	EXPECT_LT(transparent, 256);
}

// A tray that shows the item larger than 16 pixels gets the application's
// 32 x 32 icon with the drawing, but only while the drawing is the plain
// mini icon: a view that draws more is shown by its own drawing alone.
TEST_F(TrayTest, TheLargeIconComesWithTheDrawingOnlyWhileTheViewShowsThePlainIcon)
{
	BPrivate::register_archivable("MarkedShelfView", &MarkedShelfView::Instantiate);
	BPrivate::register_archivable("ClickProbeView", &ClickProbeView::Instantiate);
	struct Case {
		const char* what;
		// A function and not a view, so that each view is created when its own turn comes.
		std::function<BView*()> make;
		bool large;
	} cases[] = {
		{"the tray view", [] { return new ShelfView(); }, true},
		{"the tray view with a mark", [] { return new MarkedShelfView(); }, false},
		{"a view that draws nothing", [] { return new ClickProbeView(); }, false},
	};
	for (const Case& entry : cases) {
		SCOPED_TRACE(entry.what);
		BDeskbar deskbar;
		std::unique_ptr<BView> view(entry.make());
		const std::string name = view->Name();
		ASSERT_EQ(deskbar.AddItem(view.get()), B_OK);
		ASSERT_TRUE(fDriver->WaitForTrayItems(name.c_str(), 1));
		std::vector<BPrivate::TrayItemSnapshot> items = fDriver->TrayItems();
		ASSERT_EQ(items.size(), 1u);
		ASSERT_NE(items[0].image, nullptr);
		// One flag serves both expectations: the small drawing must equal the plain art in exactly
		// the cases where a large icon is expected. The marked view differs by its red corner, the
		// other by having drawn nothing.
		EXPECT_EQ(shows_art(*items[0].image, mini_icon_art(), 16), entry.large);
		if (entry.large) {
			ASSERT_NE(items[0].largeImage, nullptr);
			EXPECT_TRUE(shows_art(*items[0].largeImage, large_icon_art(), 32));
		} else {
			EXPECT_EQ(items[0].largeImage, nullptr);
		}
		// The next case expects to find a single item, so this one has to be gone from the
		// display, and not just from the tray host, before the loop goes on.
		ASSERT_EQ(deskbar.RemoveItem(name.c_str()), B_OK);
		ASSERT_TRUE(fDriver->WaitForTrayItems(name.c_str(), 0));
	}
	// The registry outlives the test, so the classes made for it are taken out again.
	BPrivate::unregister_archivable("ClickProbeView");
	BPrivate::unregister_archivable("MarkedShelfView");
}

TEST_F(TrayTest, SecondaryClickOpensTheMenuAtTheClickAndPrimaryOnlyFocuses)
{
	AddTrayView();
	BRect area;
	ASSERT_TRUE(fDriver->GetTrayItemArea(kTrayItemName, &area));

	ASSERT_EQ(fDriver->ClickTrayItem(kTrayItemName, B_PRIMARY_MOUSE_BUTTON), B_OK);
	MenuSnapshot menu = OpenMenu();
	// Input is handled in order, so the primary click, handled first,
	// opened nothing.
	EXPECT_EQ(fDriver->OpenMenus().size(), 1u);
	EXPECT_EQ(menu.name, "ZephlyPopup");
	// A rectangle's Width() is right minus left, so an item 16 pixels wide gives 15, and the
	// centre lies 7.5 from its left edge.
	EXPECT_EQ(menu.where, BPoint(area.left + area.Width() / 2, area.top + area.Height() / 2));
	ASSERT_EQ(menu.items.size(), 4u);
	const char* labels[] = {"Show Settings", "", "About Zephly Updater", "Quit"};
	for (size_t i = 0; i < 4; i++) {
		EXPECT_EQ(menu.items[i].label, labels[i]);
		EXPECT_EQ(menu.items[i].separator, i == 1);
		// No shortcut, and no modifiers that one would need.
		EXPECT_EQ(menu.items[i].shortcut, 0);
		EXPECT_EQ(menu.items[i].modifiers, 0u);
	}
	// MouseDown returned before any choice: the tray host still answers.
	EXPECT_EQ(BDeskbar().CountItems(), 1);

	// Dismissing sends nothing; a tray that knows only the pointer gets the
	// menu at that point.
	ASSERT_EQ(fDriver->DismissMenu(menu.id), B_OK);
	ASSERT_EQ(fDriver->ClickTrayItemAt(kTrayItemName, BPoint(640, 3), B_SECONDARY_MOUSE_BUTTON),
		B_OK);
	ASSERT_TRUE(fDriver->WaitForMenu(&menu));
	EXPECT_EQ(menu.where, BPoint(640, 3));
	ASSERT_EQ(fDriver->ChooseMenuItem(menu.id, "Show Settings"), B_OK);
	ASSERT_TRUE(fApp->received.WaitForCount(1));
	// WaitForCount returns as soon as one message is there. The barrier lets the application
	// finish what was queued before the second look, so a count that is still 1 shows that neither
	// the dismissed menu nor the primary click sent anything.
	ASSERT_EQ(fAppThread.Barrier(), B_OK);
	EXPECT_EQ(fApp->received.Count(), 1u);
}

TEST_F(TrayTest, AClickReachesTheTrayViewAtItsPointAndMovesNoWindow)
{
	BPrivate::register_archivable("ClickProbeView", &ClickProbeView::Instantiate);
	BDeskbar deskbar;
	// May live on the stack, as the tray archives it and shows a copy. The clicks reach that copy,
	// which reports through sSeenClicks.
	ClickProbeView probe;
	ASSERT_EQ(deskbar.AddItem(&probe), B_OK);
	ASSERT_TRUE(fDriver->WaitForTrayItems("ClickProbe", 1));
	BRect area;
	ASSERT_TRUE(fDriver->GetTrayItemArea("ClickProbe", &area));
	// The driver clicks by name, but input delivered straight to the host needs the item's number.
	// Zero stands for "not found".
	uint32 itemId = 0;
	for (const BPrivate::TrayItemSnapshot& item : fDriver->TrayItems()) {
		if (item.name == "ClickProbe")
			itemId = item.id;
	}
	ASSERT_NE(itemId, 0u);

	const BPoint center(area.left + 7.5f, area.top + 7.5f);
	const struct {
		const char* click;
		std::function<void()> send;
		BPoint where;
		BPoint onScreen;
		uint32 buttons;
	} cases[] = {
		{"at the centre of a known place",
			[&] { fDriver->ClickTrayItem("ClickProbe", B_SECONDARY_MOUSE_BUTTON); },
			BPoint(7.5f, 7.5f), center, B_SECONDARY_MOUSE_BUTTON},
		{"where only the pointer is known",
			[&] { fDriver->ClickTrayItemAt("ClickProbe", BPoint(700, 5), B_PRIMARY_MOUSE_BUTTON); },
			BPoint(7.5f, 7.5f), BPoint(700, 5), B_PRIMARY_MOUSE_BUTTON},
		{"placed by the display outside the view",
			[&] {
				// Goes past the driver to hand over a point outside the 16 x 16 view. Each
				// coordinate is moved to the nearest edge, 40 to 15 and -3 to 0, while the screen
				// point (900, 2) is kept as given.
				HeadlessDisplay::Running()->Host()->DeliverInput(
					BPrivate::TrayMouseDown{.item = itemId,
						.where = BPoint(40, -3),
						.screenWhere = BPoint(900, 2),
						.buttons = B_TERTIARY_MOUSE_BUTTON});
			},
			BPoint(15, 0), BPoint(900, 2), B_TERTIARY_MOUSE_BUTTON},
	};
	// Clicks recorded earlier stay in the log, so this test's own begin at this index.
	size_t before = sSeenClicks.Count();
	for (const auto& c : cases)
		c.send();
	// The clicks were sent one after another without waiting. Input is handled in order, so entry
	// before + i belongs to cases[i].
	ASSERT_TRUE(sSeenClicks.WaitForCount(before + std::size(cases)));
	std::vector<SeenClick> seen = sSeenClicks.Values();
	for (size_t i = 0; i < std::size(cases); i++) {
		SCOPED_TRACE(cases[i].click);
		const SeenClick& click = seen[before + i];
		EXPECT_EQ(click.where, cases[i].where);
		// The screen point a menu would open at.
		EXPECT_EQ(click.onScreen, cases[i].onScreen);
		EXPECT_EQ(click.buttons, cases[i].buttons);
		// The screen points differ from click to click, yet the frame must equal the first
		// click's: ConvertToScreen has to give the right point without the window being moved
		// there.
		EXPECT_EQ(click.windowFrame, seen[before].windowFrame);
	}

	ASSERT_EQ(deskbar.RemoveItem("ClickProbe"), B_OK);
	BPrivate::unregister_archivable("ClickProbeView");
}

TEST_F(TrayTest, EachChoiceReachesTheApplication)
{
	AddTrayView();
	const struct {
		const char* label;
		uint32 what;
	} choices[] = {
		{"Show Settings", 'SHOW'},
		{"About Zephly Updater", B_ABOUT_REQUESTED},
		{"Quit", B_QUIT_REQUESTED},
	};
	// The log is not emptied between choices, so each round waits for one message more than the
	// last and looks at the newest.
	size_t count = 0;
	for (const auto& choice : choices) {
		SCOPED_TRACE(choice.label);
		MenuSnapshot menu = OpenMenu();
		// The separator's label is empty too, but it cannot be chosen. The refusal leaves the menu
		// open, so the real choice after it still works.
		EXPECT_EQ(fDriver->ChooseMenuItem(menu.id, ""), B_BAD_VALUE);
		ASSERT_EQ(fDriver->ChooseMenuItem(menu.id, choice.label), B_OK);
		ASSERT_TRUE(fApp->received.WaitForCount(++count));
		EXPECT_EQ(fApp->received.Values().back().what, choice.what);
	}
}

TEST_F(TrayTest, ModalWindowsNeverBlockTheTray)
{
	AddTrayView();
	RecordingWindow* modal = new RecordingWindow("Modal", BRect(100, 100, 300, 200),
		B_MODAL_WINDOW);
	modal->Show();
	BPrivate::WindowSnapshot shown;
	ASSERT_TRUE(fDriver->WaitForWindow("Modal", &shown));
	MenuSnapshot menu = OpenMenu();
	ASSERT_EQ(fDriver->ChooseMenuItem(menu.id, "Quit"), B_OK);
	// The modal window is still open when the choice arrives; it is closed after this wait.
	ASSERT_TRUE(fApp->received.WaitForCount(1));
	quit_looper(modal);
}

TEST_F(TrayTest, ViewForwardsItsFourCodesAndPassesOthersOn)
{
	RecordingWindow* window = new RecordingWindow("Host");
	ShelfView* view = new ShelfView();
	window->AddChild(view);
	window->Show();
	BMessenger toView(view);
	// Two codes that the view forwards to the application, then one that it does not. The added
	// field shows that the message arrives whole and not just its code.
	for (uint32 what : {'UPDT', 'SHOW', 'ABCD'}) {
		BMessage message(what);
		message.AddString("probe", "kept");
		ASSERT_EQ(toView.SendMessage(&message), B_OK);
	}
	ASSERT_TRUE(fApp->received.WaitForCount(2));
	std::vector<BMessage> received = fApp->received.Values();
	EXPECT_EQ(received[0].what, static_cast<uint32>('UPDT'));
	EXPECT_STREQ(received[0].FindString("probe"), "kept");
	EXPECT_EQ(received[1].what, static_cast<uint32>('SHOW'));

	BPrivate::WindowSnapshot snapshot;
	ASSERT_TRUE(fDriver->WaitForWindow("Host", &snapshot));
	// Without this the window might not have handled the last message yet when its codes are read.
	ASSERT_EQ(fDriver->Sync(snapshot.id), B_OK);
	// The other code went up the handler chain to the window, and only it.
	EXPECT_EQ(window->Codes(), std::vector<uint32>{'ABCD'});
	// Gives a wrongly forwarded third message time to arrive before the count is checked again.
	ASSERT_EQ(fAppThread.Barrier(), B_OK);
	EXPECT_EQ(fApp->received.Count(), 2u);
	quit_looper(window);
}

TEST_F(TrayTest, AttachingTakesTheParentsColourOnly)
{
	RecordingWindow* window = new RecordingWindow("Colours");
	// The window is not shown, and its views are changed from this thread, so the lock is held
	// throughout. Quit at the end is called with the lock held and destroys the window together
	// with its views.
	ASSERT_TRUE(window->Lock());
	ShelfView* alone = new ShelfView();
	const rgb_color own = alone->ViewColor();
	window->AddChild(alone);
	// Placed directly in the window there is no parent view to take a colour from, so the view
	// keeps its own.
	EXPECT_EQ(alone->ViewColor(), own);

	BView* parent = new BView(BRect(20, 0, 60, 40), "parent", B_FOLLOW_NONE, 0);
	parent->SetViewColor(make_color(10, 20, 30));
	window->AddChild(parent);
	ShelfView* child = new ShelfView();
	parent->AddChild(child);
	EXPECT_EQ(child->ViewColor(), make_color(10, 20, 30));
	window->Quit();
}

TEST(TrayArchive, ArchiveHoldsTheViewThenClassAndAddOn)
{
	ShelfView view;
	BMessage archive;
	ASSERT_EQ(view.Archive(&archive, true), B_OK);
	std::vector<std::string> names = field_names(archive);
	// Guards the index size - 2 below, and asks for at least one field of the view's own ahead of
	// the two names.
	ASSERT_GE(names.size(), 3u);
	EXPECT_EQ(names[names.size() - 2], "class");
	EXPECT_EQ(names.back(), "add_on");
	EXPECT_STREQ(archive.FindString("class"), "ShelfView");
	EXPECT_STREQ(archive.FindString("add_on"), kAppSignature);

	std::unique_ptr<BArchivable> object(ShelfView::Instantiate(&archive));
	BView* rebuilt = dynamic_cast<BView*>(object.get());
	ASSERT_NE(rebuilt, nullptr);
	EXPECT_EQ(rebuilt->Frame(), BRect(0, 0, 15, 15));
	EXPECT_STREQ(rebuilt->Name(), "Zephly");
	EXPECT_EQ(rebuilt->ResizingMode(), static_cast<uint32>(B_FOLLOW_ALL_SIDES));
	EXPECT_EQ(rebuilt->Flags(), static_cast<uint32>(B_WILL_DRAW | B_FRAME_EVENTS));
	// The over mode comes back with the view's own archive.
	EXPECT_EQ(rebuilt->DrawingMode(), B_OP_OVER);
}

TEST(TrayArchive, PlainViewComesBackWhole)
{
	BView original(BRect(1, 2, 30, 40), "plain", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM,
		B_WILL_DRAW | B_NAVIGABLE);
	original.SetViewColor(make_color(1, 2, 3, 4));
	original.SetDrawingMode(B_OP_ALPHA);
	original.AddChild(new BView(BRect(0, 0, 5, 5), "child", B_FOLLOW_NONE, 0));
	BMessage archive;
	ASSERT_EQ(original.Archive(&archive, true), B_OK);
	archive.AddString("class", "BView");
	BMessage childArchive;
	// The child is in the archive, which shows that it is lost on rebuilding and not on archiving.
	ASSERT_EQ(archive.FindMessage("_views", &childArchive), B_OK);

	BView rebuilt(&archive);
	EXPECT_EQ(rebuilt.Frame(), original.Frame());
	EXPECT_STREQ(rebuilt.Name(), "plain");
	EXPECT_EQ(rebuilt.ResizingMode(), original.ResizingMode());
	EXPECT_EQ(rebuilt.Flags(), original.Flags());
	EXPECT_EQ(rebuilt.ViewColor(), make_color(1, 2, 3, 4));
	EXPECT_EQ(rebuilt.DrawingMode(), B_OP_ALPHA);
	// A child whose archive names no registered class is left out.
	EXPECT_EQ(rebuilt.CountChildren(), 0);

	// Damaged values do not stop the view from being built: the frame with its right edge left of
	// its left one stays invalid, and the unknown drawing mode 9999 falls back to B_OP_COPY.
	BMessage broken;
	broken.AddRect("_frame", BRect(5, 5, 1, 1));
	broken.AddInt32("_dmode", 9999);
	BView fallback(&broken);
	EXPECT_FALSE(fallback.Frame().IsValid());
	EXPECT_EQ(fallback.DrawingMode(), B_OP_COPY);
	BView fromNothing(static_cast<BMessage*>(nullptr));
	EXPECT_STREQ(fromNothing.Name(), "");
}

TEST(TrayArchive, OnlyArchivesOfTheClassAreRebuilt)
{
	BPrivate::register_archivable("ShelfView", &ShelfView::Instantiate);
	// No name, a base class, a longer name, another case and an empty name: the class has to match
	// exactly, not by its beginning or regardless of case.
	const char* const classes[] = {nullptr, "BView", "ShelfViewX", "shelfview", ""};
	for (const char* name : classes) {
		SCOPED_TRACE(name != nullptr ? name : "(no class field)");
		BMessage archive;
		if (name != nullptr)
			archive.AddString("class", name);
		archive.AddString("add_on", kAppSignature);
		// Both ways are tried: the class's own function, which checks the archive itself, and the
		// lookup by name.
		EXPECT_EQ(ShelfView::Instantiate(&archive), nullptr);
		EXPECT_EQ(instantiate_object(&archive), nullptr);
	}
	EXPECT_EQ(ShelfView::Instantiate(nullptr), nullptr);
	EXPECT_EQ(instantiate_object(nullptr), nullptr);
	EXPECT_FALSE(validate_instantiation(nullptr, "ShelfView"));

	BMessage archive;
	archive.AddString("class", "ShelfView");
	// This archive has no "add_on" field, and the class name alone is enough to rebuild the view.
	std::unique_ptr<BArchivable> object(instantiate_object(&archive));
	EXPECT_NE(dynamic_cast<ShelfView*>(object.get()), nullptr);
	BPrivate::unregister_archivable("ShelfView");
	// The same archive that worked a moment ago now fails, so the class is found through the
	// registry and nowhere else.
	EXPECT_EQ(instantiate_object(&archive), nullptr);
}

TEST_F(TrayTest, AddItemRefusesWhatItCannotShow)
{
	BPrivate::register_archivable("NotAView", &instantiate_not_a_view);
	BDeskbar deskbar;
	EXPECT_EQ(deskbar.AddItem(nullptr), B_BAD_VALUE);

	BView unnamedClass(BRect(0, 0, 15, 15), "Plain", B_FOLLOW_NONE, B_WILL_DRAW);
	EXPECT_EQ(deskbar.AddItem(&unnamedClass), B_NAME_NOT_FOUND);
	// Its class is registered and could be rebuilt; the refusal comes from "add_on" naming a
	// program other than the running one.
	ForeignShelfView foreign;
	EXPECT_EQ(deskbar.AddItem(&foreign), B_BAD_VALUE);
	NotAViewArchiver notAView;
	EXPECT_EQ(deskbar.AddItem(&notAView), B_BAD_TYPE);

	BPrivate::unregister_archivable("NotAView");
}

// At login the program may start before the desktop's tray: the answer waits
// for a tray, and an item added without one is held until one comes.
TEST_F(TrayTest, WithoutATrayTheAnswerWaitsAndTheItemIsHeldForALaterTray)
{
	// Times are in microseconds. The 60 seconds are an upper limit that the arriving tray cuts
	// short, while the 0.2 seconds pass in full and are therefore kept small.
	struct {
		const char* name;
		bigtime_t wait;
		bool trayComes;
		status_t answer;
	} cases[] = {
		{"the tray comes during the wait", 60000000, true, B_OK},
		{"no tray for the whole wait", 200000, false, B_NO_TRAY},
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.name);
		ASSERT_EQ(BPrivate::TrayHost::SetTrayWait(test.wait), B_OK);
		HeadlessDisplay::Running()->SetTrayAvailable(false);
		status_t status = B_ERROR;
		// AddItem does not return until a tray comes or the wait is over, so it needs its own
		// thread while this one plays the desktop.
		std::thread adding([&status] {
			ShelfView view;
			status = BDeskbar().AddItem(&view);
		});
		// Held while the answer waits: the display already has it.
		ASSERT_TRUE(fDriver->WaitForTrayItems(kTrayItemName, 1));
		if (test.trayComes)
			HeadlessDisplay::Running()->SetTrayAvailable(true);
		// The answer is read after the join, when the other thread can no longer be writing it.
		adding.join();
		EXPECT_EQ(status, test.answer);
		EXPECT_STREQ(strerror(B_NO_TRAY), "There is no system tray on this desktop");
		// One item in both cases: B_NO_TRAY does not mean that the item was dropped, so a caller
		// that added it again would have two.
		EXPECT_EQ(BDeskbar().CountItems(), 1);

		// A tray that comes after the answer shows the held item, which
		// still takes clicks.
		HeadlessDisplay::Running()->SetTrayAvailable(true);
		MenuSnapshot menu = OpenMenu();
		EXPECT_FALSE(menu.items.empty());
		ASSERT_EQ(fDriver->DismissMenu(menu.id), B_OK);
		ASSERT_EQ(BDeskbar().RemoveItem(kTrayItemName), B_OK);
	}
	// The wait is set for the tray host as a whole, so later tests would inherit the last case's
	// value.
	ASSERT_EQ(BPrivate::TrayHost::SetTrayWait(0), B_OK);
}

TEST_F(TrayTest, TheTrayWaitTakesOnlyPlainTimes)
{
	EXPECT_EQ(BPrivate::TrayHost::SetTrayWait(-1), B_BAD_VALUE);
	// The longest wait is itself within the range; one microsecond more is refused.
	EXPECT_EQ(BPrivate::TrayHost::SetTrayWait(BPrivate::TrayHost::kLongestTrayWait + 1),
		B_BAD_VALUE);
	EXPECT_EQ(BPrivate::TrayHost::SetTrayWait(0), B_OK);
}

TEST_F(TrayTest, RemovingTheItemDestroysTheRebuiltView)
{
	AddTrayView();
	BDeskbar deskbar;
	// Opened on purpose, so that the item is removed while its menu is still on the display.
	MenuSnapshot menu = OpenMenu();
	ASSERT_EQ(deskbar.RemoveItem(kTrayItemName), B_OK);
	EXPECT_TRUE(fDriver->WaitForTrayItems(kTrayItemName, 0));
	EXPECT_FALSE(deskbar.HasItem(kTrayItemName));
	EXPECT_EQ(deskbar.RemoveItem(kTrayItemName), B_NAME_NOT_FOUND);
	// The overload that takes a number; no item has this one.
	EXPECT_EQ(deskbar.RemoveItem(12345), B_NAME_NOT_FOUND);
	// The view's menu closed with it.
	EXPECT_TRUE(HeadlessDisplay::Running()->WaitForShell(
		[](const BPrivate::HeadlessShell& shell) { return shell.menus.empty(); },
		HeadlessDriver::kDefaultTimeout));
}

TEST_F(TrayTest, GetAppIconReadsTheRunningExecutableReadOnly)
{
	ShelfView view;
	std::unique_ptr<BBitmap> icon(view.GetAppIcon());
	ASSERT_NE(icon, nullptr);
	EXPECT_EQ(icon->Bounds(), BRect(0, 0, 15, 15));
	EXPECT_EQ(icon->ColorSpace(), B_CMAP8);
	const uint8* bits = static_cast<const uint8*>(icon->Bits());
	// A row of 16 one-byte pixels needs no padding, so the 256 bytes can be compared in one piece.
	EXPECT_EQ(std::vector<uint8_t>(bits, bits + 256), mini_icon_art());

	// Why it must be read-only: the running executable refuses writers.
	app_info info;
	ASSERT_EQ(be_roster->GetAppInfo(kAppSignature, &info), B_OK);
	BFile writable(&info.ref, B_READ_WRITE);
	// Linux does not open the file of a running program for writing, so an icon reader that asked
	// for write access would get nothing.
	EXPECT_NE(writable.InitCheck(), B_OK);
}

TEST_F(TrayTest, OnlyAViewThatIsShownReadsTheIcon)
{
	// The view handed to the tray is only archived: the tray draws a copy.
	const BPrivate::ResourceReads before = BPrivate::resource_reads();
	ShelfView* view = new ShelfView();
	// Creating the view must not touch the resources, since the view given to AddItem is thrown
	// away without being drawn.
	EXPECT_EQ(BPrivate::resource_reads().sets, before.sets);

	// Attached, it reads the icon that it draws.
	RecordingWindow* window = new RecordingWindow("Attached");
	ASSERT_TRUE(window->Lock());
	window->AddChild(view);
	EXPECT_EQ(BPrivate::resource_reads().sets, before.sets + 1);
	// Destroys the window and the attached view with it, so `view` is not deleted separately.
	window->Quit();
	// The tray's copy reads it when rebuilt: RebuiltViewDrawsTheMiniIcon…
	// (the display's first use may read the executable's identity as well).
}

// Uses no fixture, so no application is running whose file could be read. The caller still gets a
// bitmap and not null, with each of its 256 bytes 0.
TEST(TrayIcon, WithoutTheApplicationTheIconIsBlank)
{
	ShelfView view;
	std::unique_ptr<BBitmap> icon(view.GetAppIcon());
	ASSERT_NE(icon, nullptr);
	const uint8* bits = static_cast<const uint8*>(icon->Bits());
	EXPECT_EQ(std::vector<uint8_t>(bits, bits + 256), std::vector<uint8_t>(256, 0));
}

TEST_F(TrayTest, AlertReportsThePressedButtonAndGoesAway)
{
	BAlert* alert = new BAlert("Title", "Some text", "One", "Two");
	// This form returns at once and the answer comes later as a message to the application. The
	// alert goes away by itself after a button is pressed, so it is not deleted here.
	ASSERT_EQ(alert->Go(new BInvoker(new BMessage('ALRT'), BMessenger(fApp))), B_OK);
	ASSERT_TRUE(fDriver->WaitForAlerts(1));
	BPrivate::AlertSnapshot shown = fDriver->OpenAlerts()[0];
	EXPECT_EQ(shown.title, "Title");
	EXPECT_EQ(shown.text, "Some text");
	EXPECT_EQ(shown.buttons, (std::vector<std::string>{"One", "Two"}));
	// An unknown label is refused and leaves the alert open for the next press.
	EXPECT_EQ(fDriver->PressAlertButton(shown.id, "Three"), B_BAD_VALUE);
	ASSERT_EQ(fDriver->PressAlertButton(shown.id, "Two"), B_OK);
	ASSERT_TRUE(fApp->received.WaitForCount(1));
	BMessage reply = fApp->received.Values()[0];
	EXPECT_EQ(reply.what, static_cast<uint32>('ALRT'));
	// Buttons count from 0, so "Two" is 1.
	EXPECT_EQ(reply.FindInt32("which"), 1);
	EXPECT_TRUE(fDriver->WaitForAlerts(0));

	// The waiting form, from another thread; an alert given no button gets "OK".
	int32 pressed = -2;
	// Go without an invoker blocks until a button is pressed, hence the thread. `pressed` starts
	// at a value that is no button's index and is read after the join.
	std::thread waiting([&] { pressed = (new BAlert(nullptr, "Wait", nullptr))->Go(); });
	ASSERT_TRUE(fDriver->WaitForAlerts(1));
	shown = fDriver->OpenAlerts()[0];
	EXPECT_EQ(shown.buttons, std::vector<std::string>{"OK"});
	ASSERT_EQ(fDriver->PressAlertButton(shown.id, "OK"), B_OK);
	waiting.join();
	EXPECT_EQ(pressed, 0);
}

TEST_F(TrayTest, WaitingPopUpMenuReturnsTheChosenItem)
{
	BPopUpMenu menu("choices", false, false);
	BMenuItem* first = new BMenuItem("First", new BMessage('FRST'));
	BMenuItem* second = new BMenuItem("Second", nullptr);
	ASSERT_TRUE(menu.AddItem(first));
	ASSERT_TRUE(menu.AddSeparatorItem());
	ASSERT_TRUE(menu.AddItem(second));
	// An item that already belongs to a menu cannot be added a second time.
	EXPECT_FALSE(menu.AddItem(first));
	// The separator counts as an item: "First" is 0, the separator 1 and "Second" 2, and index 3
	// gives null.
	EXPECT_EQ(menu.CountItems(), 3);
	EXPECT_EQ(menu.ItemAt(2), second);
	EXPECT_EQ(menu.ItemAt(3), nullptr);

	// The null label stands for dismissing the menu without a choice.
	for (const char* label : {"Second", static_cast<const char*>(nullptr)}) {
		// Starts at an item that neither round expects, so a Go that returned nothing new would be
		// noticed.
		BMenuItem* chosen = first;
		std::thread waiting([&] { chosen = menu.Go(BPoint(10, 20)); });
		MenuSnapshot open;
		ASSERT_TRUE(fDriver->WaitForMenu(&open));
		EXPECT_EQ(open.where, BPoint(10, 20));
		if (label != nullptr)
			ASSERT_EQ(fDriver->ChooseMenuItem(open.id, label), B_OK);
		else
			ASSERT_EQ(fDriver->DismissMenu(open.id), B_OK);
		waiting.join();
		EXPECT_EQ(chosen, label != nullptr ? second : nullptr);
	}
}

TEST_F(TrayTest, PrimaryClickFocusesTheViewAndSecondaryOpensTheMenuOnScreen)
{
	RecordingWindow* window = new RecordingWindow("Focus", BRect(100, 100, 300, 200));
	ShelfView* view = new ShelfView();
	// Moved off the origin so that the menu's screen point depends on the view's place as well as
	// on the window's.
	view->MoveTo(20, 10);
	window->AddChild(view);
	window->Show();
	BPrivate::WindowSnapshot shown;
	ASSERT_TRUE(fDriver->WaitForWindow("Focus", &shown));
	BPrivate::ViewSnapshot control;
	ASSERT_TRUE(fDriver->FindControl(shown.id, kTrayItemName, &control));
	// Checked beforehand, so that the focus seen after the click must come from the click.
	EXPECT_NE(shown.focus, control.id);

	ASSERT_EQ(fDriver->ClickAt(shown.id, kTrayItemName, BPoint(3, 4), B_PRIMARY_MOUSE_BUTTON),
		B_OK);
	ASSERT_EQ(fDriver->Sync(shown.id), B_OK);
	// A snapshot does not follow the window, so it is fetched again once the click has been
	// handled.
	ASSERT_TRUE(fDriver->GetWindow(shown.id, &shown));
	EXPECT_EQ(shown.focus, control.id);
	EXPECT_TRUE(fDriver->OpenMenus().empty());

	ASSERT_EQ(fDriver->ClickAt(shown.id, kTrayItemName, BPoint(3, 4), B_SECONDARY_MOUSE_BUTTON),
		B_OK);
	MenuSnapshot menu;
	ASSERT_TRUE(fDriver->WaitForMenu(&menu));
	// The click's point, in screen coordinates: window, view, click.
	EXPECT_EQ(menu.where, BPoint(100 + 20 + 3, 100 + 10 + 4));
	ASSERT_EQ(fDriver->DismissMenu(menu.id), B_OK);
	quit_looper(window);
}

TEST_F(TrayTest, TheTrayItemCarriesTheViewsToolTip)
{
	BPrivate::register_archivable("ToolTipProbeView", &ToolTipProbeView::Instantiate);
	BDeskbar deskbar;
	ToolTipProbeView probe;
	ASSERT_EQ(deskbar.AddItem(&probe), B_OK);
	ASSERT_TRUE(fDriver->WaitForTrayItems("ToolTipProbe", 1));
	// No value means that the item is missing, while an empty string means that it has no tool
	// tip. A vanished item thus cannot pass for a cleared one.
	auto toolTip = [this]() -> std::optional<std::string> {
		for (const BPrivate::TrayItemSnapshot& item : fDriver->TrayItems()) {
			if (item.name == "ToolTipProbe")
				return item.toolTip;
		}
		return std::nullopt;
	};
	EXPECT_EQ(toolTip(), "");

	// A new tool tip alone, with the same drawing, still reaches the display.
	fDriver->ClickTrayItem("ToolTipProbe", B_PRIMARY_MOUSE_BUTTON);
	// The click is handled on another thread and the display is told afterwards, so the text is
	// polled for and not read once.
	EXPECT_TRUE(eventually([&] { return toolTip() == "primary"; }));
	fDriver->ClickTrayItem("ToolTipProbe", B_SECONDARY_MOUSE_BUTTON);
	EXPECT_TRUE(eventually([&] { return toolTip() == ""; }));

	ASSERT_EQ(deskbar.RemoveItem("ToolTipProbe"), B_OK);
	BPrivate::unregister_archivable("ToolTipProbeView");
}

TEST_F(TrayTest, TheViewWatchesTheStatusAndWearsEachReplyAsItsToolTip)
{
	AddTrayView();
	ASSERT_TRUE(fApp->watches.WaitForCount(1));
	auto toolTipIs = [this](const std::string& text) {
		return eventually([&] {
			for (const BPrivate::TrayItemSnapshot& item : fDriver->TrayItems()) {
				if (item.name == kTrayItemName)
					return item.toolTip == text;
			}
			return false;
		});
	};
	// The logged copy can still be replied to, and the reply finds its way to the view in the tray
	// that sent the request.
	BMessage watch = fApp->watches.Values()[0];
	// One request is answered twice: the view must go on accepting replies and put the second text
	// in place of the first.
	for (const char* text : {"No hosts yet", "a.example.org: Update Successful! (14:05)"}) {
		BMessage reply(ShelfView::kMsgSetToolTip);
		reply.AddString("text", text);
		ASSERT_EQ(watch.SendReply(&reply), B_OK);
		EXPECT_TRUE(toolTipIs(text)) << text;
	}

	// A view rebuilt for a tray that came back asks again.
	BDeskbar deskbar;
	ASSERT_EQ(deskbar.RemoveItem(kTrayItemName), B_OK);
	AddTrayView();
	// The log still holds the first view's request, so the new view's is the second.
	EXPECT_TRUE(fApp->watches.WaitForCount(2));
	// The requests to watch went to their own log; nothing else has reached the application.
	EXPECT_EQ(fApp->received.Count(), 0u);
}
