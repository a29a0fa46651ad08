// Platform-internal, Qt display module: the application's texts are plain
// text, and stay so where Qt or a desktop service would read them as markup.
#ifndef QT_PLAIN_TEXT_H
#define QT_PLAIN_TEXT_H

#include <string>

#include <QString>

namespace BPrivate {

class QtPlainText {
public:
	// A tool tip that Qt shows as the very text, with its line breaks: Qt
	// takes a tool tip that looks like markup ("<b>…") for rich text, so
	// every tool tip goes as rich text that spells the text out. Empty
	// stays empty (no tool tip).
	static QString ToolTip(const std::string& text);

	// The text for a field that a desktop service renders as markup (a
	// notification's body, a StatusNotifierItem's tool tip): '&', '<', '>'
	// and '"' as entities.
	static QString Markup(const QString& text);
};

}  // namespace BPrivate

#endif
