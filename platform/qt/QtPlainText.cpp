#include <QtPlainText.h>

#include <QTextDocument>

namespace BPrivate {

QString
QtPlainText::ToolTip(const std::string& text)
{
	if (text.empty())
		return QString();
	// Pre: spaces stay as they are and a line wraps only at its breaks, as
	// a plain tool tip does.
	return Qt::convertFromPlainText(QString::fromStdString(text), Qt::WhiteSpacePre);
}

QString
QtPlainText::Markup(const QString& text)
{
	return text.toHtmlEscaped();
}

}  // namespace BPrivate
