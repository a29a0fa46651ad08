/*
 * Runs application objects inside the test process and checks the order of their callbacks, how a
 * signature leads to a messenger or roster entry, and when be_app is set and cleared. Callbacks
 * append to log members, which a test reads after Run returns and before it deletes the object.
 * Run loops on the calling thread, so the application's own callbacks must bring about the quit or
 * the test would never get past Run. Since be_app is shared by the whole process, an application
 * has to be destroyed before the next test constructs one.
 */
#include <gtest/gtest.h>

#include <limits.h>
#include <unistd.h>

#include <string>

#include <Application.h>
#include <Message.h>
#include <Messenger.h>
#include <Roster.h>

#include "PrivateAppHooks.h"
#include "WaitableLog.h"

namespace {

const char* kSignature = "application/x-vnd.Zephly-LooperTest";

enum Event {
	kReadyToRun = 1,
	kAbout,
	kQuitRequested,
	kEarly,
	kShow,
	kOther,
};

class TestApp : public BApplication {
public:
	explicit TestApp(int refusals = 0, bool* destroyed = nullptr) :
		BApplication(kSignature),
		fRefusals(refusals),
		fDestroyed(destroyed)
	{
		// Posted before Run, so it waits in the queue; the test expects it to be handled after
		// ReadyToRun all the same.
		PostMessage('EARL');
	}

	~TestApp() override
	{
		if (fDestroyed != nullptr)
			*fDestroyed = true;
	}

	void ReadyToRun() override
	{
		events.Add(kReadyToRun);
		PostMessage(B_ABOUT_REQUESTED);
		PostMessage('SHOW');
		PostMessage(B_QUIT_REQUESTED);
		PostMessage(B_QUIT_REQUESTED);
	}

	void AboutRequested() override { events.Add(kAbout); }

	bool QuitRequested() override
	{
		events.Add(kQuitRequested);
		// The old value is compared: with 1 refusal the first call tests 1 <= 0 and refuses, the
		// second tests 0 <= 0 and grants.
		return fRefusals-- <= 0;
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case 'EARL':
				events.Add(kEarly);
				break;
			case 'SHOW':
				events.Add(kShow);
				break;
			default:
				events.Add(kOther);
				break;
		}
	}

	WaitableLog<int> events;

private:
	int fRefusals;
	bool* fDestroyed;
};

}  // namespace

TEST(ApplicationTest, RunCallsReadyToRunFirstAndReturnsAfterAGrantedQuit)
{
	bool destroyed = false;
	auto* app = new TestApp(1, &destroyed);
	ASSERT_EQ(app->InitCheck(), B_OK);
	EXPECT_EQ(be_app, app);
	EXPECT_TRUE(be_app_messenger.IsValid());

	thread_id thread = app->Run();
	EXPECT_EQ(thread, find_thread(nullptr));
	// "_ABR" became AboutRequested and never reached MessageReceived; the
	// first quit request was refused and changed nothing, the second ended
	// the loop.
	EXPECT_EQ(app->events.Values(),
		(std::vector<int>{kReadyToRun, kEarly, kAbout, kShow, kQuitRequested, kQuitRequested}));
	// Run leaves the object alive, so the caller can still read its log and must delete it.
	EXPECT_FALSE(destroyed);
	EXPECT_FALSE(app->IsRunning());
	delete app;
	EXPECT_TRUE(destroyed);
	EXPECT_EQ(be_app, nullptr);
}

TEST(ApplicationTest, MessengerBySignatureReachesTheApplication)
{
	struct Echo : public BApplication {
		Echo() : BApplication(kSignature) {}
		void ReadyToRun() override
		{
			// The case differs from kSignature on purpose: the lookup must ignore it. Only the
			// 'SHOW' sent through this messenger makes Run return.
			BMessenger bySignature("Application/X-VND.Zephly-LooperTest");
			ready.Add(bySignature.IsValid());
			ready.Add(bySignature.SendMessage('SHOW') == B_OK);
		}
		void MessageReceived(BMessage* message) override
		{
			if (message->what == 'SHOW')
				Quit();
		}
		WaitableLog<bool> ready;
	};

	status_t status = B_OK;
	BMessenger nobody("application/x-vnd.Nobody-Here", -1, &status);
	EXPECT_EQ(status, B_BAD_VALUE);
	EXPECT_FALSE(nobody.IsValid());
	EXPECT_EQ(nobody.SendMessage('SHOW'), B_BAD_PORT_ID);

	auto* app = new Echo;
	BMessenger before(kSignature);
	EXPECT_TRUE(before.IsValid());
	EXPECT_TRUE(before.IsTargetLocal());
	app->Run();
	EXPECT_EQ(app->ready.Values(), (std::vector<bool>{true, true}));
	delete app;
	// The messenger outlives its target and reports it as gone.
	EXPECT_FALSE(before.IsValid());
	EXPECT_EQ(before.SendMessage('SHOW'), B_BAD_PORT_ID);
	EXPECT_FALSE(BMessenger(kSignature).IsValid());
}

TEST(ApplicationTest, OnlyOneApplicationWithAProperSignature)
{
	status_t status = B_OK;
	BApplication badSignature("not-an-application", &status);
	EXPECT_EQ(status, B_BAD_VALUE);
	EXPECT_EQ(badSignature.Run(), B_BAD_VALUE);
	// A rejected signature leaves be_app unset, so `first` can start while badSignature still
	// exists.
	EXPECT_EQ(be_app, nullptr);

	BApplication first(kSignature);
	BApplication second("application/x-vnd.Zephly-Other", &status);
	EXPECT_EQ(status, B_ALREADY_RUNNING);
	EXPECT_EQ(be_app, &first);
}

TEST(ApplicationTest, RosterKnowsOnlyThisProcessApplication)
{
	app_info info;
	EXPECT_EQ(be_roster->GetAppInfo(kSignature, &info), B_ERROR);
	BApplication app(kSignature);
	ASSERT_EQ(be_roster->GetAppInfo(kSignature, &info), B_OK);
	EXPECT_STREQ(info.signature, kSignature);
	EXPECT_EQ(info.team, getpid());

	char path[PATH_MAX];
	// readlink adds no terminator, so one byte is held back for it.
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	ASSERT_GT(length, 0);
	path[length] = '\0';
	EXPECT_EQ(info.ref.path, std::string(path));
	EXPECT_EQ(info.ref.path.front(), '/');

	EXPECT_EQ(be_roster->GetAppInfo("application/x-vnd.Someone-Else", &info), B_ERROR);
	EXPECT_TRUE(be_roster->IsRunning(kSignature));
	EXPECT_FALSE(be_roster->IsRunning("application/x-vnd.Someone-Else"));
}

namespace {

WaitableLog<std::string> gHookCalls;
// Set between Run and delete, so a stop hook that fires only in the destructor logs "stopped late"
// and fails the comparison.
bool gRunReturned = false;

void
hook_started(BApplication* application)
{
	gHookCalls.Add(std::string("started ") + application->Signature());
}

void
hook_stopped(BApplication* application)
{
	gHookCalls.Add(
		std::string(gRunReturned ? "stopped late " : "stopped ") + application->Signature());
}

}  // namespace

TEST(ApplicationTest, StartAndStopHooksFrameTheApplicationsLife)
{
	// Keeps a repeated run in the same process from registering the hooks again.
	static bool registered = false;
	if (!registered) {
		BPrivate::add_app_hooks(hook_started, hook_stopped);
		registered = true;
	}
	// The log is never cleared; entries up to this count belong to earlier applications and are
	// erased before comparing.
	size_t before = gHookCalls.Count();

	struct QuitAtOnce : public BApplication {
		QuitAtOnce() : BApplication(kSignature) {}
		void ReadyToRun() override { PostMessage(B_QUIT_REQUESTED); }
	};
	gRunReturned = false;
	auto* app = new QuitAtOnce;
	app->Run();
	gRunReturned = true;
	delete app;

	std::vector<std::string> calls = gHookCalls.Values();
	calls.erase(calls.begin(), calls.begin() + before);
	EXPECT_EQ(calls,
		(std::vector<std::string>{std::string("started ") + kSignature,
			std::string("stopped ") + kSignature}));
}
