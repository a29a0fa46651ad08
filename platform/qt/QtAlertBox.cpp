#include <QtAlertBox.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include <memory>

#include <Alert.h>
#include <QtApplicationIdentity.h>

namespace BPrivate {

namespace {

// Centred once it has its size, and again while its size settles: a
// message box sizes itself to its text only as it is shown, after Qt has
// centred it by its earlier size.
class CentredMessageBox : public QMessageBox {
public:
	explicit CentredMessageBox(std::optional<QPoint> centre) : fCentre(centre) {}

protected:
	void showEvent(QShowEvent* event) override
	{
		QMessageBox::showEvent(event);
		// Before the window system maps it, so it never shows elsewhere.
		fShown = true;
		Centre();
	}
	void resizeEvent(QResizeEvent* event) override
	{
		QMessageBox::resizeEvent(event);
		if (fShown)
			Centre();
	}

private:
	// The client area, as the model's frame is one: move() places the
	// window frame, whose margins the window system may know by now.
	void Centre()
	{
		if (fCentre)
			move(*fCentre - QPoint(width() / 2, height() / 2) - (geometry().topLeft() - pos()));
	}

	std::optional<QPoint> fCentre;
	bool fShown = false;
};

}  // namespace

QtAlertBox::Kind
QtAlertBox::KindOf(int32_t alertType)
{
	switch (alertType) {
		case B_EMPTY_ALERT:
			return kEmpty;
		case B_IDEA_ALERT:
			return kIdea;
		case B_WARNING_ALERT:
			return kWarning;
		case B_STOP_ALERT:
			return kStop;
		default:
			return kInfo;
	}
}

QMessageBox*
QtAlertBox::Show(const std::string& title, const std::string& text,
	const std::vector<std::string>& buttons, Kind kind, std::optional<QPoint> centre,
	QWindow* transientFor, std::function<void(int32_t index)> dismissed)
{
	auto* box = new CentredMessageBox(centre);
	box->setWindowFlags(
		Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
	box->setAttribute(Qt::WA_DeleteOnClose);
	box->setWindowModality(Qt::NonModal);
	// An alert without a title is the application's: its name, and its
	// icon as every window has (QApplication::windowIcon).
	box->setWindowTitle(
		title.empty() ? QtApplicationIdentity::DisplayName() : QString::fromStdString(title));
	box->setText(QString::fromStdString(text));
	box->setTextFormat(Qt::PlainText);
	switch (kind) {
		case kInfo:
		case kIdea:
			box->setIcon(QMessageBox::Information);
			break;
		case kWarning:
			box->setIcon(QMessageBox::Warning);
			break;
		case kStop:
			box->setIcon(QMessageBox::Critical);
			break;
		case kEmpty:
			box->setIcon(QMessageBox::NoIcon);
			break;
	}
	std::vector<QPushButton*> made;
	for (const std::string& label : buttons)
		made.push_back(box->addButton(QString::fromStdString(label), QMessageBox::AcceptRole));
	if (made.empty())
		made.push_back(box->addButton(QMessageBox::Ok));
	box->setDefaultButton(made.back());
	box->setEscapeButton(made.back());

	// Reported once, whichever way the box goes away.
	auto reported = std::make_shared<bool>(false);
	auto report = [reported, dismissed](int32_t index) {
		if (*reported)
			return;
		*reported = true;
		if (dismissed)
			dismissed(index);
	};
	QObject::connect(box, &QMessageBox::buttonClicked, box,
		[made, report](QAbstractButton* button) {
			for (size_t i = 0; i < made.size(); i++) {
				if (made[i] == button)
					report(static_cast<int32_t>(i));
			}
		});
	QObject::connect(box, &QObject::destroyed,
		[report, last = static_cast<int32_t>(made.size()) - 1] { report(last); });
	if (transientFor != nullptr) {
		// Made now, so that the window system learns it before the box shows.
		box->winId();
		box->windowHandle()->setTransientParent(transientFor);
	}
	box->show();
	return box;
}

}  // namespace BPrivate
