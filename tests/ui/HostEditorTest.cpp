/*
 * Drives the host editor through the headless display as a user would, then checks what is shown,
 * what ends up in the UpdateHost and which report the parent window receives. The fixture opens a
 * recording parent, Open puts an editor on top of it, and the two window ids link the later input,
 * snapshots and waits to those windows. Input is followed by a Sync or a wait for the window to go
 * before results are read. Where a test locks the parent to read the record, it takes the same
 * lock that a save has to wait for.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <HeadlessDriver.h>
#include <HostEditor.h>
#include <InterfaceDefs.h>
#include <RecordingWindow.h>
#include <UpdateHost.h>

#include "HostValues.h"
#include "KeyBytes.h"

using BPrivate::HeadlessDriver;
using BPrivate::ViewKind;
using BPrivate::ViewSnapshot;
using BPrivate::WindowSnapshot;

namespace {

// These must equal the what-codes the editor sends to its parent, since the tests count messages
// by them.
const uint32 kSaved = 'EDSV';
const uint32 kCancelled = 'EDCN';

// The sixth value is the hostname and domain joined by a dot. Proxy starts on and NAT off, so
// clicking both boxes changes both values in opposite directions.
const HostValues kStored = {"me@example.org", "s3cret-pw", "home", "example.org", "",
	"home.example.org", true, false};

// Keeps one parent window for the length of a test and remembers the latest editor by id, not by
// pointer, because an editor goes away when it is saved or cancelled.
class HostEditorTest : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_EQ(driver.InitCheck(), B_OK);
		parent = new RecordingWindow("Settings parent");
		parent->Show();
		WindowSnapshot shownParent;
		ASSERT_TRUE(driver.WaitForWindow("Settings parent", &shownParent));
		// Kept for TearDown, which still has to wait for this window after the parent pointer has
		// been given up.
		parentId = shownParent.id;
	}

	void TearDown() override
	{
		if (editorId != 0 && !driver.WaitUntilGone(editorId, 0)) {
			// An editor a test left open goes the way the user would close it.
			driver.Click(editorId, "BtnCancel");
			driver.WaitUntilGone(editorId);
		}
		quit_looper(parent);
		// The next test looks for a parent of the same title.
		EXPECT_TRUE(driver.WaitUntilGone(parentId));
	}

	// Opens an editor on host (may be null) the way the settings window does.
	void Open(UpdateHost* host)
	{
		HostEditor* editor = new HostEditor(parent);
		// A fixed position lets the layout test compare absolute window coordinates.
		editor->MoveTo(100, 100);
		editor->SetEditHost(host);
		editor->Show();
		WindowSnapshot shown;
		ASSERT_TRUE(driver.WaitForWindow("Host Editor", &shown));
		editorId = shown.id;
		ASSERT_EQ(driver.Sync(editorId), B_OK);
	}

	// Syncs first, so that input sent earlier is reflected in the snapshot. The result is a copy
	// that does not follow later changes, so call this again after new input. EXPECT is used
	// because gtest's ASSERT macros need a function returning void.
	WindowSnapshot Editor()
	{
		WindowSnapshot shown;
		EXPECT_EQ(driver.Sync(editorId), B_OK);
		EXPECT_TRUE(driver.GetWindow(editorId, &shown));
		return shown;
	}

	// Waits for the editor to go, then syncs the parent so that the report has been handled before
	// it is counted. The parent must have recorded exactly one message in total, so this suits a
	// test that closes a single editor; the test that loops over key presses compares counts
	// instead.
	void ExpectClosedWithReport(uint32 report)
	{
		ASSERT_TRUE(driver.WaitUntilGone(editorId));
		ASSERT_EQ(driver.Sync(parentId), B_OK);
		EXPECT_EQ(parent->Count(report), 1);
		EXPECT_EQ(parent->Codes().size(), 1u);
		EXPECT_FALSE(driver.FindWindow("Host Editor", nullptr));
	}

	HeadlessDriver driver;
	RecordingWindow* parent = nullptr;
	uint32 parentId = 0;
	// Zero means there is no editor for TearDown to close.
	uint32 editorId = 0;
};

TEST_F(HostEditorTest, LayoutOfEveryControlAndTheFinalSize)
{
	struct Expected {
		const char* name;
		ViewKind kind;
		const char* label;
		BRect frame;
	};
	const Expected expected[] = {
		{"background", ViewKind::kBox, "", BRect(0, 0, 200, 223)},
		{"TxtLogin", ViewKind::kTextControl, "Email Address:", BRect(8, 8, 192, 28)},
		{"TxtPassword", ViewKind::kTextControl, "Password:", BRect(8, 36, 192, 54)},
		{"TxtHostname", ViewKind::kTextControl, "Hostname:", BRect(8, 62, 192, 80)},
		{"TxtDomain", ViewKind::kTextControl, "Domain:", BRect(8, 88, 192, 106)},
		{"TxtGroup", ViewKind::kTextControl, "Group:", BRect(8, 114, 192, 132)},
		{"ChkProxy", ViewKind::kCheckBox, "Proxy", BRect(8, 140, 192, 158)},
		{"ChkNat", ViewKind::kCheckBox, "Use NAT (Gateway)", BRect(8, 166, 192, 184)},
		{"BtnCancel", ViewKind::kButton, "Cancel", BRect(8, 192, 92, 215)},
		{"BtnOK", ViewKind::kButton, "Save", BRect(104, 192, 192, 215)},
	};
	Open(nullptr);
	WindowSnapshot shown = Editor();
	// BRect holds edge coordinates, so the window at 100, 100 with a right edge of 200 and a
	// bottom edge of 223 inside ends at 300, 323.
	EXPECT_EQ(shown.frame, BRect(100, 100, 300, 323));
	EXPECT_TRUE(shown.modal);
	for (const Expected& e : expected) {
		const ViewSnapshot* view = shown.FindView(e.name);
		ASSERT_NE(view, nullptr) << e.name;
		EXPECT_EQ(view->kind, e.kind) << e.name;
		EXPECT_EQ(view->label, e.label) << e.name;
		EXPECT_EQ(view->frameInWindow, e.frame) << e.name;
		if (std::strcmp(e.name, "background") != 0) {
			EXPECT_EQ(view->resizingMode, B_FOLLOW_LEFT | B_FOLLOW_TOP) << e.name;
			// The parent field is an index into shown.views, not a view id.
			EXPECT_EQ(shown.views[view->parent].name, "background") << e.name;
		}
	}
	EXPECT_EQ(shown.defaultButton, shown.FindView("BtnOK")->id);

	// The user cannot resize it.
	ASSERT_EQ(driver.ResizeWindow(editorId, 400, 400), B_OK);
	EXPECT_EQ(Editor().frame, BRect(100, 100, 300, 323));
}

TEST_F(HostEditorTest, ShowsTheRecordItWasGiven)
{
	struct Case {
		const char* what;
		HostValues values;
	};
	const Case cases[] = {
		{"a new record", {"", "", "", "", "", "", false, false}},
		{"proxy on, NAT off", kStored},
		{"proxy off, NAT on", {"a@b.c", "pw", "h", "d", "grp", "h.d", false, true}},
	};
	for (const Case& c : cases) {
		UpdateHost host;
		// An empty login marks the new record case, which leaves the host as constructed.
		if (!c.values.login.empty())
			fill(&host, c.values);
		Open(&host);
		WindowSnapshot shown = Editor();
		EXPECT_EQ(shown.FindView("TxtLogin")->text, c.values.login) << c.what;
		EXPECT_EQ(shown.FindView("TxtHostname")->text, c.values.hostname) << c.what;
		EXPECT_EQ(shown.FindView("TxtDomain")->text, c.values.domain) << c.what;
		EXPECT_EQ(shown.FindView("TxtGroup")->text, c.values.group) << c.what;
		EXPECT_EQ(shown.FindView("ChkProxy")->value, c.values.proxy ? 1 : 0) << c.what;
		EXPECT_EQ(shown.FindView("ChkNat")->value, c.values.nat ? 1 : 0) << c.what;
		ASSERT_EQ(driver.Click(editorId, "BtnCancel"), B_OK);
		// The editor holds on to this iteration's host, so it must be gone before the host is
		// destroyed. The next Open also looks for a window of the same title.
		ASSERT_TRUE(driver.WaitUntilGone(editorId));
	}
}

TEST_F(HostEditorTest, PasswordNeverAppearsInWhatIsShown)
{
	UpdateHost host;
	fill(&host, kStored);
	Open(&host);
	WindowSnapshot shown = Editor();
	const ViewSnapshot* password = shown.FindView("TxtPassword");
	EXPECT_TRUE(password->typingHidden);
	// The masked text takes three bytes for each password character, so the nine characters here
	// give 27.
	EXPECT_EQ(password->text.size(), std::strlen("s3cret-pw") * 3);

	ASSERT_EQ(driver.Type(editorId, "TxtPassword", "typed-secret"), B_OK);
	WindowSnapshot typed = Editor();
	for (const WindowSnapshot* snapshot : {&shown, &typed}) {
		for (const ViewSnapshot& view : snapshot->views) {
			// The shorter strings also catch a view that shows just the beginning of a secret.
			for (const char* secret : {"s3cret-pw", "typed-secret", "s3cret", "typed"}) {
				EXPECT_EQ(view.text.find(secret), std::string::npos) << view.name;
				EXPECT_EQ(view.label.find(secret), std::string::npos) << view.name;
			}
		}
	}
	ASSERT_EQ(driver.Click(editorId, "BtnOK"), B_OK);
	ExpectClosedWithReport(kSaved);
	EXPECT_STREQ(host.getPassword(), "typed-secret");
}

TEST_F(HostEditorTest, SaveWritesAllSevenValuesAndReportsOnce)
{
	UpdateHost host;
	fill(&host, kStored);
	Open(&host);
	ASSERT_EQ(driver.Type(editorId, "TxtLogin", "new@example.net"), B_OK);
	ASSERT_EQ(driver.Type(editorId, "TxtPassword", "other pw"), B_OK);
	ASSERT_EQ(driver.Type(editorId, "TxtHostname", "office"), B_OK);
	ASSERT_EQ(driver.Type(editorId, "TxtDomain", "example.net"), B_OK);
	ASSERT_EQ(driver.Type(editorId, "TxtGroup", "team"), B_OK);
	ASSERT_EQ(driver.Click(editorId, "ChkProxy"), B_OK);
	ASSERT_EQ(driver.Click(editorId, "ChkNat"), B_OK);
	ASSERT_EQ(driver.Click(editorId, "BtnOK"), B_OK);
	ExpectClosedWithReport(kSaved);

	parent->Lock();
	HostValues saved = HostValues::Of(host);
	parent->Unlock();
	// The joined name is not typed anywhere: it must follow from the new hostname and domain. The
	// clicks turned proxy off and NAT on.
	EXPECT_EQ(saved,
		(HostValues{"new@example.net", "other pw", "office", "example.net", "team",
			"office.example.net", false, true}));
}

TEST_F(HostEditorTest, EnterActsAsSave)
{
	UpdateHost host;
	Open(&host);
	ASSERT_EQ(driver.Type(editorId, "TxtHostname", "box"), B_OK);
	ASSERT_EQ(driver.Type(editorId, "TxtDomain", "example.com"), B_OK);
	ASSERT_EQ(driver.PressEnter(editorId), B_OK);
	ExpectClosedWithReport(kSaved);
	parent->Lock();
	EXPECT_STREQ(host.Text(), "box.example.com");
	EXPECT_TRUE(host.getProxy() == false && host.getNat() == false);
	parent->Unlock();
}

TEST_F(HostEditorTest, EnterIsSaveWhereverTheKeyboardIsAndSpacePressesTheFocusedButton)
{
	struct Case {
		const char* focus;  // the control with the display's keyboard focus
		const char* key;
		uint32 report;
	};
	// Enter saves even with the focus on Cancel, whereas Space presses the button that has the
	// focus, so the same control gives different reports.
	const Case cases[] = {
		{"BtnCancel", kEnterKey, kSaved},
		{"BtnOK", kEnterKey, kSaved},
		{"TxtHostname", kEnterKey, kSaved},
		{"TxtPassword", kEnterKey, kSaved},
		{"ChkNat", kEnterKey, kSaved},
		{"BtnCancel", kSpaceKey, kCancelled},
		{"BtnOK", kSpaceKey, kSaved},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.focus) + ", " + key_name(c.key));
		UpdateHost host;
		Open(&host);
		ASSERT_EQ(driver.Type(editorId, "TxtHostname", "typed"), B_OK);
		// The parent outlives the loop and its counts add up, so each case checks the increase
		// from here: 1 for the expected report and 0 for the other.
		int32 saved = parent->Count(kSaved);
		int32 cancelled = parent->Count(kCancelled);
		ASSERT_EQ(driver.PressKeyOn(editorId, c.focus, c.key), B_OK);
		ASSERT_TRUE(driver.WaitUntilGone(editorId));
		ASSERT_EQ(driver.Sync(parentId), B_OK);
		EXPECT_EQ(parent->Count(kSaved) - saved, c.report == kSaved ? 1 : 0);
		EXPECT_EQ(parent->Count(kCancelled) - cancelled, c.report == kCancelled ? 1 : 0);
		parent->Lock();
		// After Cancel the typed hostname must be dropped, leaving the empty one of a new record.
		EXPECT_STREQ(host.getHostname(), c.report == kSaved ? "typed" : "");
		parent->Unlock();
		// This editor is already closed, so TearDown has nothing left to do for it.
		editorId = 0;
	}
}

TEST_F(HostEditorTest, CancelAfterChangingEveryFieldLeavesTheRecord)
{
	UpdateHost host;
	fill(&host, kStored);
	// Copied before the editor opens, so that the final comparison would show a write made at any
	// point while it was open.
	HostValues before = HostValues::Of(host);
	Open(&host);
	for (const char* field : {"TxtLogin", "TxtPassword", "TxtHostname", "TxtDomain", "TxtGroup"})
		ASSERT_EQ(driver.Type(editorId, field, "changed"), B_OK);
	ASSERT_EQ(driver.Click(editorId, "ChkProxy"), B_OK);
	ASSERT_EQ(driver.Click(editorId, "ChkNat"), B_OK);
	ASSERT_EQ(driver.Click(editorId, "BtnCancel"), B_OK);
	ExpectClosedWithReport(kCancelled);
	parent->Lock();
	EXPECT_EQ(HostValues::Of(host), before);
	parent->Unlock();
}

// With a null host there is nowhere to store the values, yet Save must still close the window and
// report.
TEST_F(HostEditorTest, SaveWithoutARecordStillReports)
{
	Open(nullptr);
	ASSERT_EQ(driver.Type(editorId, "TxtLogin", "nobody"), B_OK);
	ASSERT_EQ(driver.Click(editorId, "BtnOK"), B_OK);
	ExpectClosedWithReport(kSaved);
}

TEST_F(HostEditorTest, SaveWaitsForTheParentsLock)
{
	UpdateHost host;
	fill(&host, kStored);
	Open(&host);
	ASSERT_EQ(driver.Type(editorId, "TxtLogin", "locked@example.org"), B_OK);
	// The typing must be finished before the lock is taken, so that the click is the only thing
	// left to handle.
	ASSERT_EQ(driver.Sync(editorId), B_OK);

	ASSERT_TRUE(parent->Lock());
	ASSERT_EQ(driver.Click(editorId, "BtnOK"), B_OK);
	// While the lock is held the record must not change. Watch for a while:
	// a Save that ignores the lock writes within this time.
	auto watchUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
	bool changed = false;
	while (!changed && std::chrono::steady_clock::now() < watchUntil) {
		changed = std::strcmp(host.getLogin(), kStored.login.c_str()) != 0;
		std::this_thread::yield();
	}
	EXPECT_FALSE(changed);
	EXPECT_EQ(parent->Count(kSaved), 0);
	// The save can go on only now, so this must come before the wait for the editor to close.
	parent->Unlock();

	ExpectClosedWithReport(kSaved);
	parent->Lock();
	EXPECT_STREQ(host.getLogin(), "locked@example.org");
	parent->Unlock();
}

}  // namespace
