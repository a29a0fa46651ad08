// Platform-internal, Qt display module: a BButton as a QPushButton.
#ifndef QT_BUTTON_CONTROL_H
#define QT_BUTTON_CONTROL_H

#include <QtControl.h>

class QPushButton;

namespace BPrivate {

class QtButtonControl : public QtControl {
public:
	QtButtonControl(QWidget* window, QtInputSink sink);

protected:
	void ApplyState(const ViewSnapshot& view) override;

private:
	QPushButton* fButton;  // the control's widget
};

}  // namespace BPrivate

#endif
