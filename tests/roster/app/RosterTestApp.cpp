// A small application for the roster's tests: it reports on standard output
// what reaches it, so a test can tell that a message sent from another
// process arrived, and that a second start never got past the base
// constructor.
//   roster_test_app [SIGNATURE]
#include <cstdio>

#include <Application.h>
#include <Message.h>

namespace {

const char* kDefaultSignature = "application/x-vnd.Test-RosterApp";

class RosterTestApp : public BApplication {
public:
	explicit RosterTestApp(const char* signature)
		:
		BApplication(signature)
	{
		say("constructed");
	}

	void ReadyToRun() override
	{
		say("ready");
	}

	void MessageReceived(BMessage* message) override
	{
		const uint32 what = message->what;
		std::printf("received %c%c%c%c\n", char(what >> 24), char(what >> 16), char(what >> 8),
			char(what));
		std::fflush(stdout);
		BApplication::MessageReceived(message);
	}

	bool QuitRequested() override
	{
		say("quit requested");
		return true;
	}

private:
	static void say(const char* text)
	{
		std::printf("%s\n", text);
		std::fflush(stdout);
	}
};

}	// namespace


int
main(int argc, char** argv)
{
	RosterTestApp* application = new RosterTestApp(argc > 1 ? argv[1] : kDefaultSignature);
	application->Run();
	std::printf("run returned\n");
	std::fflush(stdout);
	return 0;
}
