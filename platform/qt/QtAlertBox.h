// Platform-internal, Qt display module: an alert as a non-blocking
// QMessageBox with the alert's text and buttons. Qt thread only.
#ifndef QT_ALERT_BOX_H
#define QT_ALERT_BOX_H

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPoint>

class QMessageBox;
class QWindow;

namespace BPrivate {

class QtAlertBox {
public:
	enum Kind { kInfo, kIdea, kWarning, kStop, kEmpty };

	// The kind for the platform's alert_type value.
	static Kind KindOf(int32_t alertType);

	// Shows the box and returns at once; dismissed gets the index of the
	// button the user chose (closing the box counts as the last button).
	// The box deletes itself when dismissed. centre: the screen point the
	// box opens centred on, whatever size its text gives it (none: where
	// Qt puts it). transientFor: the window the box is a dialog of, null
	// for none. A dialog without minimise or maximise buttons either way.
	static QMessageBox* Show(const std::string& title, const std::string& text,
		const std::vector<std::string>& buttons, Kind kind, std::optional<QPoint> centre,
		QWindow* transientFor, std::function<void(int32_t index)> dismissed);
};

}  // namespace BPrivate

#endif
