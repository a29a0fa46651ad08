// Platform-internal, Qt display module: a BTextControl as a label and a
// QLineEdit (in password mode when the model hides typing).
//
// A hidden field never learns the model's text: snapshots carry one bullet
// per character. So a field that shows the model's masked text is cleared
// when the user starts to change it; an edit is never built on the bullets.
// Each edit sent carries a revision of its own, and the model's snapshot
// names the revision its text came from: that, not the text, tells the
// field its own echoes, so two hidden texts of one length are never taken
// for each other.
#ifndef QT_TEXT_FIELD_CONTROL_H
#define QT_TEXT_FIELD_CONTROL_H

#include <deque>
#include <string>

#include <SupportDefs.h>

#include <QtControl.h>

class QLabel;
class QLineEdit;

namespace BPrivate {

class QtTextFieldControl : public QtControl {
public:
	QtTextFieldControl(QWidget* window, QtInputSink sink);

	QLineEdit* LineEdit() const { return fLineEdit; }

protected:
	void ApplyState(const ViewSnapshot& view) override;
	QWidget* AccessibleWidget() const override;

private:
	void UserEdited(const QString& text);
	// Whether the model's text came from an edit sent earlier; drops that
	// edit and the ones before it from fSent.
	bool AnswersSentEdit(uint64 revision);

	QLabel* fLabel;        // child of the control's widget
	QLineEdit* fLineEdit;  // child of the control's widget
	// The text and revision of the last snapshot, the text as the model
	// shows it.
	std::string fModelText;
	uint64 fModelRevision = 0;
	// Revisions of the edits sent to the model that it has not answered
	// yet, oldest first. A snapshot still answering an older edit must not
	// undo newer typing.
	std::deque<uint64> fSent;
	bool fHidden = false;
	// The line edit holds the model's bullets, not text the user typed.
	bool fShowsMask = false;
};

}  // namespace BPrivate

#endif
