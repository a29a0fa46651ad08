// The modal form in which the user fills in a new host or changes one. "Save"
// writes the form into the host record and reports "EDSV" to the window that
// opened the editor; "Cancel" reports "EDCN" and changes nothing. Either way
// the editor then closes and is destroyed.
#ifndef HOST_EDITOR_H
#define HOST_EDITOR_H

#include <Window.h>

class BBox;
class BButton;
class BCheckBox;
class BControl;
class BTextControl;
class UpdateHost;

class HostEditor : public BWindow {
public:
	enum {
		kMsgSave = 'BTOK',       // "Save"
		kMsgCancel = 'CNCL',     // "Cancel"
		kMsgSaved = 'EDSV',      // report: the record holds the form
		kMsgCancelled = 'EDCN',  // report: nothing was written
	};

	// Builds the window hidden, with no record; parent receives the report.
	explicit HostEditor(BWindow* parent);
	~HostEditor() override;

	void MessageReceived(BMessage* message) override;
	bool QuitRequested() override;

	// Loads the record into the form and remembers it. Called by the opener
	// before the editor is shown.
	void SetEditHost(UpdateHost* host);
	// Writes the form into the remembered record, holding the parent's lock,
	// which guards every listed record.
	void SaveData();

private:
	// The control of host key `key` of kHostKeyTable: a text control for a
	// text, a check box for a switch.
	BControl* Field(int32 key) const;

	// Owned through the view tree and deleted by the destructor.
	BBox* background;
	BTextControl* txtLogin;
	BTextControl* txtPassword;
	BTextControl* txtHostname;
	BTextControl* txtDomain;
	BTextControl* txtGroup;
	BCheckBox* chkProxy;
	BCheckBox* chkNat;
	BButton* btnOK;
	BButton* btnCancel;
	// Not owned.
	UpdateHost* editHost;
	BWindow* parent;
};

#endif
