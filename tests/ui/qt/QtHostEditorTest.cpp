// The host editor on the real Qt display: the user types into the real
// line edits and clicks the real buttons, and the record shows it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>

#include <HostEditor.h>
#include <RecordingWindow.h>
#include <UpdateHost.h>

#include <DisplayConnection.h>

#include "HostValues.h"
#include "QtTestDriver.h"

namespace {

// The editor reports its end to the parent window with one of these two message codes. The tests
// learn the outcome by counting them there.
const uint32 kSaved = 'EDSV';
const uint32 kCancelled = 'EDCN';

// The name belongs to the control around the line edit, so the edit is looked up inside it. The
// result is null for an unknown name and for a control without a line edit, such as a button or a
// checkbox.
QLineEdit*
field(QWidget* window, const char* name)
{
	QWidget* control = window->findChild<QWidget*>(name);
	return control != nullptr ? control->findChild<QLineEdit*>() : nullptr;
}

// Gives each test a shown parent window that records the messages it receives, and the means to
// open an editor on it and work its widgets.
class QtHostEditor : public testing::Test {
protected:
	void SetUp() override
	{
		parent = new RecordingWindow("Settings parent");
		parent->Show();
		ASSERT_NE(qt.WaitForWindow("Settings parent"), 0u);
	}

	void TearDown() override { quit_looper(parent); }

	// The editor keeps working on the caller's record, which must outlive it; tests therefore end
	// the editor before their local host goes away. Returns the window's id, or 0 if it didn't
	// appear.
	uint32 Open(UpdateHost* host)
	{
		HostEditor* editor = new HostEditor(parent);
		editor->MoveTo(100, 100);
		editor->SetEditHost(host);
		editor->Show();
		return qt.WaitForWindow("Host Editor");
	}

	// On the Qt thread, with the shown editor.
	void InEditor(const std::function<void(QWidget*)>& work)
	{
		// Qt widgets may be used only on the thread that runs the GUI. A failed assertion inside
		// the work ends just that function, so the test itself goes on to its next wait.
		ASSERT_TRUE(qt.OnQt([&] {
			QWidget* editor = QtTestDriver::ShownWindow("Host Editor");
			ASSERT_NE(editor, nullptr);
			work(editor);
		}));
	}

	// True as soon as one such report has ever arrived, so it suits a test that opens a single
	// editor. With several in a row, the counts have to be compared with earlier ones.
	bool WaitForReport(uint32 what)
	{
		return eventually([&] { return parent->Count(what) > 0; });
	}

	QtTestDriver qt;
	RecordingWindow* parent = nullptr;
};

}  // namespace

TEST_F(QtHostEditor, WidgetsSitAtTheLayoutTableFrames)
{
	UpdateHost host;
	ASSERT_NE(Open(&host), 0u);
	struct {
		const char* name;
		QRect frame;  // the model frame, edge pixels included
	} rows[] = {
		{"TxtLogin", QRect(8, 8, 185, 21)},
		{"TxtPassword", QRect(8, 36, 185, 19)},
		{"TxtHostname", QRect(8, 62, 185, 19)},
		{"TxtDomain", QRect(8, 88, 185, 19)},
		{"TxtGroup", QRect(8, 114, 185, 19)},
		{"ChkProxy", QRect(8, 140, 185, 19)},
		{"ChkNat", QRect(8, 166, 185, 19)},
		{"BtnCancel", QRect(8, 192, 85, 24)},
		{"BtnOK", QRect(104, 192, 89, 24)},
	};
	InEditor([&](QWidget* editor) {
		// A model frame includes its edge pixels, so an editor of 200 x 223 covers 201 x 224 here.
		EXPECT_EQ(editor->geometry(), QRect(100, 100, 201, 224));
		// Equal limits mean that the user can't resize the editor.
		EXPECT_EQ(editor->minimumSize(), editor->maximumSize());
		for (const auto& row : rows) {
			QWidget* widget = editor->findChild<QWidget*>(row.name);
			ASSERT_NE(widget, nullptr) << row.name;
			EXPECT_EQ(widget->geometry(), row.frame) << row.name;
		}
		EXPECT_EQ(field(editor, "TxtPassword")->echoMode(), QLineEdit::Password);
		EXPECT_EQ(field(editor, "TxtLogin")->echoMode(), QLineEdit::Normal);
		EXPECT_TRUE(editor->findChild<QPushButton*>("BtnOK")->isDefault());
		for (const char* name : {"TxtLogin", "TxtPassword", "TxtHostname", "TxtDomain", "TxtGroup"})
			EXPECT_EQ(field(editor, name)->text(), "") << name;
		EXPECT_FALSE(editor->findChild<QCheckBox*>("ChkProxy")->isChecked());
		// Cancelling ends the editor while the local host it points to still exists.
		QTest::mouseClick(editor->findChild<QPushButton*>("BtnCancel"), Qt::LeftButton);
	});
	EXPECT_TRUE(WaitForReport(kCancelled));
}

TEST_F(QtHostEditor, TypingAndSaveWriteTheRecord)
{
	UpdateHost host;
	// An old password makes the later check meaningful: the typed one must replace it, not be
	// added to it.
	host.setPassword("old-secret");
	ASSERT_NE(Open(&host), 0u);
	InEditor([](QWidget* editor) {
		// The stored password is never in the widget, only its mask.
		EXPECT_NE(field(editor, "TxtPassword")->text(), "old-secret");
		QTest::keyClicks(field(editor, "TxtLogin"), "me@example.org");
		QTest::keyClicks(field(editor, "TxtPassword"), "n3w-pw");
		QTest::keyClicks(field(editor, "TxtHostname"), "home");
		QTest::keyClicks(field(editor, "TxtDomain"), "example.org");
		QTest::mouseClick(editor->findChild<QCheckBox*>("ChkProxy"), Qt::LeftButton);
		QTest::mouseClick(editor->findChild<QPushButton*>("BtnOK"), Qt::LeftButton);
	});
	ASSERT_TRUE(WaitForReport(kSaved));
	// The wait is satisfied by the first report; this makes sure that one click didn't send two.
	EXPECT_EQ(parent->Count(kSaved), 1);
	// The full name "home.example.org" was never typed: it comes from the host name and the
	// domain. The group and the NAT switch weren't touched and keep their empty and false values.
	EXPECT_EQ(HostValues::Of(host),
		(HostValues{"me@example.org", "n3w-pw", "home", "example.org", "", "home.example.org", true,
			false}));
	EXPECT_TRUE(qt.WaitUntilHidden("Host Editor"));
}

TEST_F(QtHostEditor, EnterInAFieldActsAsSave)
{
	UpdateHost host;
	ASSERT_NE(Open(&host), 0u);
	InEditor([](QWidget* editor) {
		QLineEdit* hostname = field(editor, "TxtHostname");
		QTest::keyClicks(hostname, "typed");
		QTest::keyClick(hostname, Qt::Key_Return);
	});
	ASSERT_TRUE(WaitForReport(kSaved));
	// The text reached the model before the Enter that followed it.
	EXPECT_STREQ(host.getHostname(), "typed");
}

TEST_F(QtHostEditor, EnterIsSaveWhereverTheKeyboardIsAndSpacePressesTheFocusedButton)
{
	struct Case {
		const char* focus;
		Qt::Key key;
		uint32 report;
	};
	// Qt has separate codes for the main Enter key and the one on the keypad, and both must save.
	// They do so even with "BtnCancel" focused, where Space cancels.
	const Case cases[] = {
		{"BtnCancel", Qt::Key_Return, kSaved},
		{"BtnCancel", Qt::Key_Enter, kSaved},
		{"ChkNat", Qt::Key_Return, kSaved},
		{"TxtPassword", Qt::Key_Return, kSaved},
		{"BtnOK", Qt::Key_Return, kSaved},
		{"BtnCancel", Qt::Key_Space, kCancelled},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.focus) + ", key " + std::to_string(c.key));
		UpdateHost host;
		// The parent lives through all cases and its counts keep growing, so each case measures
		// from where it began.
		int32 saved = parent->Count(kSaved);
		int32 cancelled = parent->Count(kCancelled);
		ASSERT_NE(Open(&host), 0u);
		InEditor([&](QWidget* editor) {
			QTest::keyClicks(field(editor, "TxtHostname"), "typed");
			// Keys for a text control must go to its inner line edit. Buttons and the checkbox
			// have none, so they are focused directly.
			QWidget* focus = field(editor, c.focus);
			if (focus == nullptr)
				focus = editor->findChild<QWidget*>(c.focus);
			ASSERT_NE(focus, nullptr);
			focus->setFocus();
			QTest::keyClick(focus, c.key);
		});
		// Waits for either report, so that a wrong one fails at the counts below instead of
		// running into a timeout.
		ASSERT_TRUE(eventually(
			[&] { return parent->Count(kSaved) + parent->Count(kCancelled) > saved + cancelled; }));
		// The editor must be gone before this case's host is destroyed and before the next one is
		// looked up by the same title.
		ASSERT_TRUE(qt.WaitUntilHidden("Host Editor"));
		ASSERT_TRUE(qt.Sync(qt.WaitForWindow("Settings parent")));
		EXPECT_EQ(parent->Count(kSaved) - saved, c.report == kSaved ? 1 : 0);
		EXPECT_EQ(parent->Count(kCancelled) - cancelled, c.report == kCancelled ? 1 : 0);
		// Text was typed in every case, so an empty host name after cancelling shows that it never
		// reached the record.
		EXPECT_STREQ(host.getHostname(), c.report == kSaved ? "typed" : "");
	}
}

TEST_F(QtHostEditor, CancelLeavesTheRecordAlone)
{
	UpdateHost host;
	host.setLogin("kept@example.org");
	host.setNat(true);
	ASSERT_NE(Open(&host), 0u);
	InEditor([](QWidget* editor) {
		EXPECT_EQ(field(editor, "TxtLogin")->text(), "kept@example.org");
		EXPECT_TRUE(editor->findChild<QCheckBox*>("ChkNat")->isChecked());
		// Both a text and a switch are changed before cancelling, so the record's old values prove
		// that neither was written.
		QTest::keyClicks(field(editor, "TxtLogin"), "-changed");
		QTest::mouseClick(editor->findChild<QCheckBox*>("ChkNat"), Qt::LeftButton);
		QTest::mouseClick(editor->findChild<QPushButton*>("BtnCancel"), Qt::LeftButton);
	});
	ASSERT_TRUE(WaitForReport(kCancelled));
	EXPECT_EQ(parent->Count(kSaved), 0);
	EXPECT_STREQ(host.getLogin(), "kept@example.org");
	EXPECT_TRUE(host.getNat());
}

TEST_F(QtHostEditor, TheParentTakesNoInputWhileTheEditorIsOpen)
{
	UpdateHost host;
	ASSERT_NE(Open(&host), 0u);
	// The enabled state belongs to the widgets, so it too is read on the Qt thread.
	ASSERT_TRUE(qt.OnQt([] {
		EXPECT_FALSE(QtTestDriver::ShownWindow("Settings parent")->isEnabled());
		EXPECT_TRUE(QtTestDriver::ShownWindow("Host Editor")->isEnabled());
	}));
	InEditor([](QWidget* editor) {
		QTest::mouseClick(editor->findChild<QPushButton*>("BtnCancel"), Qt::LeftButton);
	});
	ASSERT_TRUE(WaitForReport(kCancelled));
	ASSERT_TRUE(qt.WaitUntilHidden("Host Editor"));
	// The parent may be enabled a moment after the editor is hidden, so the state is polled. If a
	// call to the Qt thread fails, the value stays false and the poll tries again.
	EXPECT_TRUE(eventually([&] {
		bool enabled = false;
		qt.OnQt([&] { enabled = QtTestDriver::ShownWindow("Settings parent")->isEnabled(); });
		return enabled;
	}));
}
