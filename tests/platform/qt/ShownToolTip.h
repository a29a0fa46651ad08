// What a Qt tool tip shows of its text: Qt's tool tip reads a text that
// looks like markup as rich text (Qt::mightBeRichText) and any other as
// plain text. Line breaks come back as '\n', non-breaking spaces as spaces.
#ifndef SHOWN_TOOL_TIP_H
#define SHOWN_TOOL_TIP_H

#include <string>

#include <QString>
#include <QTextDocument>

inline std::string
shown_tool_tip(const QString& toolTip)
{
	if (!Qt::mightBeRichText(toolTip))
		return toolTip.toStdString();
	QTextDocument document;
	document.setHtml(toolTip);
	return document.toPlainText().toStdString();
}

#endif
