// Platform-internal, Qt display module: a widget that shows it has the
// keyboard with the style's focus frame just inside its edge. Some styles
// (Fusion) mark a focused button only as they mark the default one, and a
// slider by a tint of its groove: too little to find the keyboard by.
#ifndef QT_FOCUS_FRAMED_H
#define QT_FOCUS_FRAMED_H

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace BPrivate {

template <class Widget> class QtFocusFramed : public Widget {
public:
	using Widget::Widget;

	// How far inside the widget's edge the frame runs: clear of the outline
	// a style draws on the edge itself.
	static constexpr int kInset = 2;

protected:
	void paintEvent(QPaintEvent* event) override
	{
		Widget::paintEvent(event);
		if (!this->hasFocus())
			return;
		QPainter painter(this);
		QStyleOptionFocusRect frame;
		frame.initFrom(this);
		frame.rect = this->rect().adjusted(kInset, kInset, -kInset, -kInset);
		// Whichever way the focus came: a style may draw the frame only
		// after the keyboard moved it.
		frame.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
		frame.backgroundColor = this->palette().color(this->backgroundRole());
		this->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
	}
};

}  // namespace BPrivate

#endif
