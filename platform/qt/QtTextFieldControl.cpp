#include <QtTextFieldControl.h>

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <cmath>

namespace BPrivate {

namespace {

// Keys that only move the cursor or the focus leave a masked field alone;
// anything else is the start of an edit.
bool
changes_text(const QKeyEvent* key)
{
	switch (key->key()) {
		case Qt::Key_Tab:
		case Qt::Key_Backtab:
		case Qt::Key_Return:
		case Qt::Key_Enter:
		case Qt::Key_Left:
		case Qt::Key_Right:
		case Qt::Key_Up:
		case Qt::Key_Down:
		case Qt::Key_Home:
		case Qt::Key_End:
		case Qt::Key_Escape:
		case Qt::Key_Shift:
		case Qt::Key_Control:
		case Qt::Key_Alt:
		case Qt::Key_Meta:
			return false;
		default:
			return true;
	}
}

class MaskedFieldGuard : public QObject {
public:
	MaskedFieldGuard(QObject* parent, std::function<void()> beforeEdit) :
		QObject(parent),
		fBeforeEdit(std::move(beforeEdit))
	{
	}

protected:
	bool eventFilter(QObject* watched, QEvent* event) override
	{
		if (event->type() == QEvent::KeyPress && changes_text(static_cast<QKeyEvent*>(event)))
			fBeforeEdit();
		return QObject::eventFilter(watched, event);
	}

private:
	std::function<void()> fBeforeEdit;
};

}  // namespace

QtTextFieldControl::QtTextFieldControl(QWidget* window, QtInputSink sink) :
	QtControl(new QWidget(window), ViewKind::kTextControl, std::move(sink)),
	fLabel(new QLabel(Widget())),
	fLineEdit(new QLineEdit(Widget()))
{
	// The model's label is plain text, never rich text however it looks.
	fLabel->setTextFormat(Qt::PlainText);
	QObject::connect(fLineEdit, &QLineEdit::textEdited,
		[this](const QString& text) { UserEdited(text); });
	fLineEdit->installEventFilter(new MaskedFieldGuard(fLineEdit, [this] {
		if (fShowsMask) {
			fShowsMask = false;
			fLineEdit->clear();
		}
	}));
}

void
QtTextFieldControl::UserEdited(const QString& text)
{
	// One sequence for every field of the module, so that no two edits ever
	// share a revision. Qt thread only.
	static uint64 sLastRevision = 0;
	TextEdited event{.window = WindowId(), .view = ViewId(), .revision = ++sLastRevision};
	if (fShowsMask) {
		// An edit that came another way than the keyboard (a paste by the
		// mouse): start from empty rather than from the bullets.
		fShowsMask = false;
		fLineEdit->clear();
	} else {
		event.text = text.toStdString();
	}
	fSent.push_back(event.revision);
	Send(std::move(event));
}

bool
QtTextFieldControl::AnswersSentEdit(uint64 revision)
{
	if (revision == 0)
		return false;
	for (size_t i = 0; i < fSent.size(); i++) {
		if (fSent[i] == revision) {
			fSent.erase(fSent.begin(), fSent.begin() + static_cast<long>(i) + 1);
			return true;
		}
	}
	return false;
}

QWidget*
QtTextFieldControl::AccessibleWidget() const
{
	return fLineEdit;
}

void
QtTextFieldControl::ApplyState(const ViewSnapshot& view)
{
	QString label = QString::fromStdString(view.label);
	if (fLabel->text() != label)
		fLabel->setText(label);

	int width = Widget()->width();
	int height = Widget()->height();
	int divider = static_cast<int>(std::lround(view.divider));
	if (label.isEmpty())
		divider = 0;
	divider = std::clamp(divider, 0, width);
	fLabel->setGeometry(0, 0, divider, height);
	fLineEdit->setGeometry(divider, 0, width - divider, height);

	if (view.typingHidden != fHidden) {
		fHidden = view.typingHidden;
		fLineEdit->setEchoMode(fHidden ? QLineEdit::Password : QLineEdit::Normal);
		// Nothing of a hidden field may leave it by the mouse either.
		fLineEdit->setContextMenuPolicy(fHidden ? Qt::NoContextMenu : Qt::DefaultContextMenu);
		fLineEdit->setAcceptDrops(!fHidden);
		fLineEdit->setDragEnabled(false);
	}

	if (view.text == fModelText && view.textRevision == fModelRevision)
		return;
	fModelText = view.text;
	fModelRevision = view.textRevision;
	// The model answering what the user typed leaves the field alone, even
	// when the user has typed on since.
	if (AnswersSentEdit(view.textRevision))
		return;
	fSent.clear();
	fLineEdit->setText(QString::fromStdString(view.text));
	fShowsMask = fHidden && !view.text.empty();
}

}  // namespace BPrivate
