#include <HostEditor.h>

#include <iterator>

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <HostKey.h>
#include <HostRecordField.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <TextControl.h>
#include <TextView.h>
#include <UpdateHost.h>

namespace {

const float kMargin = 8;
const float kFirstRowHeight = 20;
const float kRowHeight = 18;
const float kButtonHeight = 23;
const uint32 kControlResizing = B_FOLLOW_LEFT | B_FOLLOW_TOP;
const uint32 kControlFlags = B_WILL_DRAW | B_NAVIGABLE;

}  // namespace

// The height of 250 is provisional: the last step replaces it with what the rows came to.
HostEditor::HostEditor(BWindow* parentWindow) :
	BWindow(BRect(0, 0, 200, 250), "Host Editor", B_MODAL_WINDOW,
		B_NOT_RESIZABLE | B_ASYNCHRONOUS_CONTROLS, B_CURRENT_WORKSPACE),
	editHost(nullptr),
	parent(parentWindow)
{
	Lock();

	BRect bounds = Bounds();
	float width = bounds.Width();
	float height = bounds.Height();
	background = new BBox(BRect(0, 0, width, height), "background", B_FOLLOW_ALL_SIDES,
		B_WILL_DRAW | B_FRAME_EVENTS, B_PLAIN_BORDER);
	background->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	AddChild(background);

	float left = kMargin;
	float right = width - kMargin;
	float top = kMargin;
	float bottom = top + kFirstRowHeight;
	// Starts a row one margin below the last: the first spans 8 to 28, the second 36 to 54 and the
	// seventh, NAT, 166 to 184.
	auto nextRow = [&]() {
		top = bottom + kMargin;
		bottom = top + kRowHeight;
	};
	// With a null message, typing reports nothing; SaveData reads the text when it is needed.
	auto addTextRow = [&](const char* name, const char* label) {
		BTextControl* control = new BTextControl(BRect(left, top, right, bottom), name, label, "",
			nullptr, kControlResizing, kControlFlags);
		control->SetTarget(this);
		return control;
	};

	txtLogin = addTextRow("TxtLogin", "Email Address:");
	background->AddChild(txtLogin);
	nextRow();
	txtPassword = addTextRow("TxtPassword", "Password:");
	txtPassword->TextView()->HideTyping(true);
	background->AddChild(txtPassword);
	nextRow();
	txtHostname = addTextRow("TxtHostname", "Hostname:");
	background->AddChild(txtHostname);
	nextRow();
	txtDomain = addTextRow("TxtDomain", "Domain:");
	background->AddChild(txtDomain);
	nextRow();
	txtGroup = addTextRow("TxtGroup", "Group:");
	background->AddChild(txtGroup);
	nextRow();
	chkProxy = new BCheckBox(BRect(left, top, right, bottom), "ChkProxy", "Proxy", nullptr,
		kControlResizing, kControlFlags);
	chkProxy->SetTarget(this);
	background->AddChild(chkProxy);
	nextRow();
	chkNat = new BCheckBox(BRect(left, top, right, bottom), "ChkNat", "Use NAT (Gateway)", nullptr,
		kControlResizing, kControlFlags);
	chkNat->SetTarget(this);
	background->AddChild(chkNat);

	top = bottom + kMargin;
	bottom = top + kButtonHeight;
	// With right at 192, Cancel spans 8 to 92 and Save 104 to 192, ending on the margin.
	float cancelRight = right * 0.5f - 4;
	btnCancel = new BButton(BRect(kMargin, top, cancelRight, bottom), "BtnCancel", "Cancel",
		new BMessage(kMsgCancel), kControlResizing, kControlFlags);
	btnCancel->SetTarget(this);
	background->AddChild(btnCancel);
	btnOK = new BButton(BRect(cancelRight + 12, top, cancelRight * 2 + 8, bottom), "BtnOK", "Save",
		new BMessage(kMsgSave), kControlResizing, kControlFlags);
	btnOK->SetTarget(this);
	background->AddChild(btnOK);
	btnOK->MakeDefault(true);

	// The buttons end at 215, so the height becomes 223. The box shrinks along, while the controls
	// keep their places at the top left.
	ResizeTo(Frame().right - Frame().left, bottom + kMargin);

	Unlock();
}

HostEditor::~HostEditor()
{
	for (int32 key = 0; key < kHostKeyCount; key++) {
		BControl* control = Field(key);
		control->RemoveSelf();
		delete control;
	}
	BView* buttons[] = {btnOK, btnCancel};
	for (BView* button : buttons) {
		button->RemoveSelf();
		delete button;
	}
	RemoveChild(background);
	delete background;
}

BControl*
HostEditor::Field(int32 key) const
{
	BControl* const fields[] = {txtLogin, txtPassword, txtHostname, txtDomain, txtGroup, chkProxy,
		chkNat};
	static_assert(std::size(fields) == kHostKeyCount, "one control for each host key");
	return fields[key];
}

void
HostEditor::SetEditHost(UpdateHost* host)
{
	if (host != nullptr) {
		for (int32 key = 0; key < kHostKeyCount; key++) {
			const HostRecordField& field = kHostRecordFields[key];
			if (kHostKeyTable[key].IsText())
				static_cast<BTextControl*>(Field(key))->SetText((host->*field.getText)());
			else
				Field(key)->SetValue((host->*field.getSwitch)() ? B_CONTROL_ON : B_CONTROL_OFF);
		}
	}
	editHost = host;
}

void
HostEditor::SaveData()
{
	if (editHost == nullptr)
		return;
	// The parent's lock guards every record in its host list. A parent whose
	// lock cannot be had is going away with its list: write nothing then.
	if (parent != nullptr && !parent->Lock())
		return;
	for (int32 key = 0; key < kHostKeyCount; key++) {
		const HostRecordField& field = kHostRecordFields[key];
		if (kHostKeyTable[key].IsText())
			(editHost->*field.setText)(static_cast<BTextControl*>(Field(key))->Text());
		else
			(editHost->*field.setSwitch)(Field(key)->Value() == B_CONTROL_ON);
	}
	if (parent != nullptr)
		parent->Unlock();
}

void
HostEditor::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgSave:
			// Comes before the report, so that the parent finds the new values when it handles it.
			SaveData();
			if (parent != nullptr)
				parent->PostMessage(kMsgSaved);
			// Posted, so the window is destroyed only after this handler has returned.
			PostMessage(B_QUIT_REQUESTED);
			break;
		case kMsgCancel:
			if (parent != nullptr)
				parent->PostMessage(kMsgCancelled);
			PostMessage(B_QUIT_REQUESTED);
			break;
		default:
			BWindow::MessageReceived(message);
			break;
	}
}

// Agreeing lets the window destroy itself. The close box comes straight here, so the parent then
// gets no report.
bool
HostEditor::QuitRequested()
{
	return true;
}
