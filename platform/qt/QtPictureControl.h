// Platform-internal, Qt display module: a plain view as the picture it drew
// (transparent where it left its pixels transparent).
#ifndef QT_PICTURE_CONTROL_H
#define QT_PICTURE_CONTROL_H

#include <memory>

#include <QtControl.h>

class QLabel;

namespace BPrivate {

class QtPictureControl : public QtControl {
public:
	QtPictureControl(QWidget* window, QtInputSink sink);

protected:
	void ApplyState(const ViewSnapshot& view) override;

private:
	QLabel* fLabel;  // the control's widget
	std::shared_ptr<const ViewImage> fShown;
};

}  // namespace BPrivate

#endif
