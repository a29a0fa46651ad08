// Notifications on the Qt display reach the desktop's notification service in
// the order they were sent, each with its body as that service's answer
// about markup asks for it, whatever the order of the answers.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <Notification.h>

#include <DisplayConnection.h>

#include "NotificationDaemon.h"
#include "QtTestDriver.h"
#include "TestSkip.h"

namespace {

const char kService[] = "org.freedesktop.Notifications";
const char kPath[] = "/org/freedesktop/Notifications";
const char kInterface[] = "org.freedesktop.Notifications";
const char kConnection[] = "zephly-test-notification-service";

// What the service was told, as "summary|body", in the order it came. Qt may
// hand the service's calls to it on its bus thread: the lock keeps the
// test's reads apart from them, and the test waits on the condition.
class NotifyLog {
public:
	void Add(std::string line)
	{
		std::lock_guard<std::mutex> hold(fLock);
		fLines.push_back(std::move(line));
		fAdded.notify_all();
	}

	// The lines once there are `count`; what there is after 20 s otherwise.
	std::vector<std::string> WaitFor(size_t count)
	{
		std::unique_lock<std::mutex> hold(fLock);
		fAdded.wait_for(hold, std::chrono::seconds(20), [&] { return fLines.size() >= count; });
		return fLines;
	}

private:
	std::mutex fLock;
	std::condition_variable fAdded;
	std::vector<std::string> fLines;
};

// A notification service that answers the first GetCapabilities last: it
// holds that answer ("body-markup") until the second question comes, and
// answers that one ("body") first. Each later question gets "body" at once.
class LateFirstAnswerService : public QDBusVirtualObject {
public:
	explicit LateFirstAnswerService(NotifyLog& log) : fLog(log) {}

	bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
	{
		if (message.interface() != kInterface)
			return false;
		if (message.member() == "GetCapabilities") {
			std::lock_guard<std::mutex> hold(fLock);
			if (!fFirstQuestion && !fFirstAnswered) {
				message.setDelayedReply(true);
				fFirstQuestion = message;
				return true;
			}
			connection.send(message.createReply(QStringList{"body"}));
			if (fFirstQuestion) {
				connection.send(fFirstQuestion->createReply(QStringList{"body", "body-markup"}));
				fFirstQuestion.reset();
				fFirstAnswered = true;
			}
			return true;
		}
		if (message.member() == "Notify") {
			const QList<QVariant> arguments = message.arguments();
			fLog.Add(arguments.value(3).toString().toStdString() + "|"
				+ arguments.value(4).toString().toStdString());
			connection.send(message.createReply(QVariant::fromValue(uint(1))));
			return true;
		}
		return false;
	}

	QString introspect(const QString&) const override { return {}; }

private:
	NotifyLog& fLog;
	// Whichever thread Qt calls the service on, one question at a time.
	std::mutex fLock;
	std::optional<QDBusMessage> fFirstQuestion;
	bool fFirstAnswered = false;
};

class QtNotifications : public testing::Test {
protected:
	void TearDown() override
	{
		if (!fService)
			return;
		// Qt drops a registered object as it is destroyed.
		fQt.OnQt([this] {
			fService.reset();
			QDBusConnection::disconnectFromBus(kConnection);
		});
	}

	// The service on a connection of its own to the test's bus; on the Qt
	// thread, which has the event loop the service's calls need.
	bool StartService()
	{
		const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
		bool started = false;
		bool called = fQt.OnQt([&] {
			fService = std::make_unique<LateFirstAnswerService>(fLog);
			QDBusConnection connection = QDBusConnection::connectToBus(QString(address),
				kConnection);
			started = connection.isConnected()
				&& connection.registerVirtualObject(kPath, fService.get())
				&& connection.registerService(kService);
		});
		return called && started;
	}

	// The bus comes first: Qt connects to the session bus as its display
	// starts.
	NotificationDaemon fBus{false};
	QtTestDriver fQt;
	NotifyLog fLog;
	std::unique_ptr<LateFirstAnswerService> fService;
};

}  // namespace

TEST_F(QtNotifications, GoInTheOrderSentEachReadAsItsOwnAnswerSays)
{
	if (fBus.Missing())
		ZEPHLY_SKIP() << fBus.Error();
	ASSERT_TRUE(fBus.Ready()) << fBus.Error();
	ASSERT_NE(BPrivate::display_server(), nullptr);
	ASSERT_TRUE(StartService());

	for (const char* title : {"first", "second"}) {
		BNotification notification(B_INFORMATION_NOTIFICATION);
		notification.SetGroup("own");
		notification.SetTitle(title);
		notification.SetContent("<b>&</b>");
		ASSERT_EQ(notification.Send(), B_OK);
	}

	EXPECT_EQ(fLog.WaitFor(2),
		(std::vector<std::string>{"first|&lt;b&gt;&amp;&lt;/b&gt;", "second|<b>&</b>"}));
}
