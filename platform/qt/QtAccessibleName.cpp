#include <QtAccessibleName.h>

namespace BPrivate {

namespace {

// Views a user reaches with the keyboard, which a screen reader must be
// able to name even when the model gives them no label.
bool
worked_with(ViewKind kind)
{
	switch (kind) {
		case ViewKind::kButton:
		case ViewKind::kCheckBox:
		case ViewKind::kListView:
		case ViewKind::kSlider:
		case ViewKind::kTextControl:
		case ViewKind::kTextView:
		case ViewKind::kControl:
			return true;
		case ViewKind::kView:
		case ViewKind::kBox:
		case ViewKind::kScrollBar:
		case ViewKind::kScrollView:
			return false;
	}
	return false;
}

}  // namespace

QString
QtAccessibleName::Of(const ViewSnapshot& view)
{
	QString label = QString::fromStdString(view.label).trimmed();
	if (label.endsWith(QLatin1Char(':')))
		label = label.chopped(1).trimmed();
	if (!label.isEmpty() || !worked_with(view.kind))
		return label;
	return Words(QString::fromStdString(view.name).trimmed());
}

QString
QtAccessibleName::Words(const QString& name)
{
	QString words;
	for (qsizetype i = 0; i < name.size(); i++) {
		QChar c = name.at(i);
		// A capital starts a word after a small letter ("HostList"), and
		// so does the last capital of a run before a small one ("NATList").
		bool startsWord = i > 0 && c.isUpper()
			&& (name.at(i - 1).isLower()
				|| (name.at(i - 1).isUpper() && i + 1 < name.size() && name.at(i + 1).isLower()));
		if (startsWord)
			words += QLatin1Char(' ');
		words += c;
	}
	return words;
}

}  // namespace BPrivate
