// Runs tests/service/refservice.py for a test: on two free loopback ports that
// stand for the service's ports 80 and 8254 (the network kit's redirect sends
// ServerName there), or, inside tests/e2e/netns-run (ZEPHLY_NETNS=1), the
// service that the runner already started on the real ports 80 and 8254.
// Either way Configure() sets its accounts and faults and Requests() returns
// the raw requests it received since this object was made.
#ifndef REFERENCE_SERVICE_H
#define REFERENCE_SERVICE_H

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <NetRedirect.h>

#include "PrivateNetwork.h"
#include "UpdateRequest.h"

struct ServiceAccount {
	std::string login;
	std::string password;
	std::string code;
};

struct ServiceFault {
	std::string mode;
	std::string path;	// empty: both endpoints
};

// Configure() writes one of these out in full each time, so a call replaces the earlier accounts
// and faults instead of adding to them.
struct ServiceConfig {
	std::vector<ServiceAccount> accounts;
	std::optional<std::string> echoAddress;
	std::vector<ServiceFault> faults;
};

struct LoggedRequest {
	int port = 0;	// 80 or 8254, whatever real port stood for it
	std::string path;
	std::string outcome;
	std::string raw;
};

// A failed start does not throw: it leaves Ready() false and the cause in Error(), so check
// Ready() before using the ports. Destroy one object before making the next, because the
// destructor's NetRedirect::Clear() does not say whose redirects it drops.
class ReferenceService {
public:
	// Evaluated anew at each use, not stored, so the variable must keep its value for the object's
	// lifetime; otherwise the destructor would clean up for the wrong mode.
	static bool InNamespace()
	{
		const char* flag = std::getenv("ZEPHLY_NETNS");
		return flag != nullptr && std::string(flag) == "1";
	}

	ReferenceService()
	{
		if (InNamespace()) {
			fConfigPath = EnvOr("ZEPHLY_SERVICE_CONFIG", "");
			fLogPath = EnvOr("ZEPHLY_SERVICE_LOG", "");
			// The runner's log may already hold requests from earlier objects. If it is 900 bytes
			// long now, Requests() starts reading at byte 900.
			fLogOffset = FileSize(fLogPath);
			fReady = !fConfigPath.empty() && !fLogPath.empty();
			if (!fReady)
				fError = "ZEPHLY_SERVICE_CONFIG or ZEPHLY_SERVICE_LOG not set";
			return;
		}
		Start();
	}

	~ReferenceService()
	{
		BPrivate::NetRedirect::Clear();
		if (InNamespace()) {
			// Only the configuration goes away here; the runner's service and its log outlive this
			// object.
			std::error_code ignored;
			std::filesystem::remove(fConfigPath, ignored);
			return;
		}
		// The service is stopped before its directory is removed, since its log lives in there.
		Stop();
		std::error_code ignored;
		if (!fDirectory.empty())
			std::filesystem::remove_all(fDirectory, ignored);
	}

	// A copy would stop the same process and remove the same directory a second time.
	ReferenceService(const ReferenceService&) = delete;
	ReferenceService& operator=(const ReferenceService&) = delete;

	bool Ready() const { return fReady; }
	const std::string& Error() const { return fError; }

	// The real port that stands for the service's port 80 or 8254.
	int RealPort(int servicePort) const
	{
		if (InNamespace())
			return servicePort;
		// fPorts is filled only by a successful Start(), so outside the runner this needs Ready()
		// to be true.
		return servicePort == 8254 ? fPorts[1] : fPorts[0];
	}

	void Configure(const ServiceConfig& config)
	{
		std::string text = "{\"accounts\": [";
		for (size_t i = 0; i < config.accounts.size(); i++) {
			const ServiceAccount& account = config.accounts[i];
			text += (i > 0 ? ", " : "");
			// Login and password may hold arbitrary bytes, so they travel percent-encoded, while
			// the code is written as plain JSON text.
			text += "{\"login\": \"" + PercentAll(account.login) + "\", \"password\": \""
				+ PercentAll(account.password) + "\", \"code\": " + JsonText(account.code) + "}";
		}
		text += "], \"faults\": [";
		for (size_t i = 0; i < config.faults.size(); i++) {
			text += (i > 0 ? ", " : "");
			text += "{\"mode\": " + JsonText(config.faults[i].mode);
			if (!config.faults[i].path.empty())
				text += ", \"path\": " + JsonText(config.faults[i].path);
			text += "}";
		}
		text += "]";
		if (config.echoAddress)
			text += ", \"echo_address\": " + JsonText(*config.echoAddress);
		text += "}\n";
		// Replaced in one rename, so the service never reads half a file.
		std::string temporary = fConfigPath + ".tmp";
		{
			// The inner scope closes the stream, which flushes the text to disk before the rename
			// publishes it.
			std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
			out << text;
		}
		std::filesystem::rename(temporary, fConfigPath);
	}

	std::vector<LoggedRequest> Requests() const
	{
		std::vector<LoggedRequest> requests;
		// Opened afresh on each call, so later calls also see lines added since. A log that does
		// not exist yet gives an empty result.
		std::ifstream in(fLogPath, std::ios::binary);
		in.seekg(static_cast<std::streamoff>(fLogOffset));
		std::string line;
		while (std::getline(in, line)) {
			LoggedRequest request;
			request.port = std::atoi(Field(line, "port").c_str());
			request.path = JsonString(Field(line, "path"));
			request.outcome = JsonString(Field(line, "outcome"));
			request.raw = FromHex(JsonString(Field(line, "raw_hex")));
			requests.push_back(request);
		}
		return requests;
	}

private:
	static std::string EnvOr(const char* name, const char* fallback)
	{
		const char* value = std::getenv(name);
		return value != nullptr ? value : fallback;
	}

	// A missing file counts as 0 bytes, which makes Requests() read the log from its beginning.
	static size_t FileSize(const std::string& path)
	{
		struct stat info;
		return !path.empty() && stat(path.c_str(), &info) == 0 ? static_cast<size_t>(info.st_size)
			: 0;
	}

	void Start()
	{
		if (!PrivateNetwork::Entered()) {
			fError = "no private network namespace: " + PrivateNetwork::Reason();
			return;
		}
		// A writable array, because mkdtemp replaces the X characters in place.
		char pattern[] = "/tmp/zephly-service-XXXXXX";
		if (mkdtemp(pattern) == nullptr) {
			fError = "mkdtemp failed";
			return;
		}
		fDirectory = pattern;
		fConfigPath = fDirectory + "/service.json";
		fLogPath = fDirectory + "/requests.log";
		std::string readyPath = fDirectory + "/ready.json";
		std::string script = std::string(ZEPHLY_SOURCE_DIR) + "/tests/service/refservice.py";

		// Port 0 asks for any free port. The two ports pair up by order with the logical ports 80
		// and 8254, and fPorts keeps that order.
		std::vector<std::string> arguments = {"python3", script, "--port", "0", "--port", "0",
			"--logical-port", "80", "--logical-port", "8254", "--ready-file", readyPath, "--log",
			fLogPath, "--config", fConfigPath, "--server-name", ServerName};
		fPid = fork();
		if (fPid < 0) {
			fError = "fork failed";
			return;
		}
		if (fPid == 0) {
			std::vector<char*> argv;
			// The pointers refer into the strings of arguments, which must stay unchanged until
			// execvp; argv must end with a null pointer.
			for (std::string& argument : arguments)
				argv.push_back(argument.data());
			argv.push_back(nullptr);
			execvp("python3", argv.data());
			// Reached only when execvp fails. _exit skips the exit handlers and stdio buffers
			// inherited from the test process, and the parent's waitpid below notices the end.
			_exit(127);
		}

		// Waits for the ready file, which the service writes once it listens;
		// gives up when the service dies or after a generous bound.
		auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
		while (std::chrono::steady_clock::now() < giveUp) {
			int status;
			if (waitpid(fPid, &status, WNOHANG) == fPid) {
				// The process has been reaped, so its id may be reused; -1 keeps Stop() from
				// signalling it.
				fPid = -1;
				fError = "the reference service exited before it was ready";
				return;
			}
			std::ifstream ready(readyPath);
			if (ready) {
				std::stringstream text;
				text << ready.rdbuf();
				fPorts = Ports(text.str());
				// An incomplete file, such as one without the closing bracket, yields no two ports
				// and is simply read again on the next round.
				if (fPorts.size() == 2)
					break;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
		if (fPorts.size() != 2) {
			fError = "the reference service did not get ready within 20 s";
			return;
		}
		BPrivate::NetRedirect::Set(ServerName, 80, "127.0.0.1", fPorts[0]);
		BPrivate::NetRedirect::Set(ServerName, 8254, "127.0.0.1", fPorts[1]);
		fReady = true;
	}

	void Stop()
	{
		// Covers a service that was never started, a failed fork and a child already reaped.
		if (fPid <= 0)
			return;
		kill(fPid, SIGTERM);
		auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
		int status;
		while (waitpid(fPid, &status, WNOHANG) == 0) {
			if (std::chrono::steady_clock::now() > giveUp) {
				// After 10 seconds of ignoring SIGTERM the process is killed, and the blocking
				// waitpid then reaps it.
				kill(fPid, SIGKILL);
				waitpid(fPid, &status, 0);
				break;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
		fPid = -1;
	}

	// Takes the numbers between the first pair of brackets: "[40001, 40002]" gives 40001 and
	// 40002, as atoi skips the space. Without brackets the result is empty.
	static std::vector<int> Ports(const std::string& json)
	{
		std::vector<int> ports;
		size_t open = json.find('[');
		size_t close = json.find(']');
		if (open == std::string::npos || close == std::string::npos || close < open)
			return ports;
		std::stringstream list(json.substr(open + 1, close - open - 1));
		std::string item;
		while (std::getline(list, item, ','))
			ports.push_back(std::atoi(item.c_str()));
		return ports;
	}

	// Encodes every byte, even letters: "a@" becomes "%61%40". The unsigned type keeps byte >> 4
	// within 0 to 15.
	static std::string PercentAll(const std::string& bytes)
	{
		static const char kHex[] = "0123456789ABCDEF";
		std::string encoded;
		for (unsigned char byte : bytes) {
			encoded += '%';
			encoded += kHex[byte >> 4];
			encoded += kHex[byte & 0x0F];
		}
		return encoded;
	}

	static std::string JsonText(const std::string& text)
	{
		static const char kHex[] = "0123456789abcdef";
		std::string json = "\"";
		for (unsigned char byte : text) {
			if (std::isalnum(byte) || byte == ' ' || byte == '.' || byte == ':' || byte == '/'
				|| byte == '=' || byte == '-' || byte == '_' || byte == '@') {
				json += static_cast<char>(byte);
			} else {
				json += "\\u00";
				json += kHex[byte >> 4];
				json += kHex[byte & 0x0F];
			}
		}
		return json + "\"";
	}

	// The raw JSON value of a top-level key of one log line.
	static std::string Field(const std::string& line, const std::string& key)
	{
		// Matches only with exactly one space after the colon. A missing key gives an empty text,
		// which Requests() turns into port 0 or an empty string.
		std::string marker = "\"" + key + "\": ";
		size_t start = line.find(marker);
		if (start == std::string::npos)
			return std::string();
		start += marker.size();
		size_t end = start;
		if (end < line.size() && line[end] == '"') {
			// Skips the character after a backslash, so an escaped quote does not end the value.
			// The result keeps its outer quotes, which JsonString() expects.
			for (end++; end < line.size() && line[end] != '"'; end++)
				if (line[end] == '\\')
					end++;
			return line.substr(start, end + 1 - start);
		}
		while (end < line.size() && line[end] != ',' && line[end] != '}')
			end++;
		return line.substr(start, end - start);
	}

	// Decodes a JSON string of ASCII text with \uXXXX escapes below 0x100.
	static std::string JsonString(const std::string& json)
	{
		std::string text;
		if (json.size() < 2 || json.front() != '"')
			return text;
		// Runs between the outer quotes, leaving both out.
		for (size_t i = 1; i + 1 < json.size(); i++) {
			if (json[i] != '\\') {
				text += json[i];
				continue;
			}
			char escape = json[++i];
			switch (escape) {
				case 'n': text += '\n'; break;
				case 'r': text += '\r'; break;
				case 't': text += '\t'; break;
				case 'u':
					text += static_cast<char>(std::stoi(json.substr(i + 1, 4), nullptr, 16));
					i += 4;
					break;
				default: text += escape; break;
			}
		}
		return text;
	}

	// Two digits make one byte, so "4745" gives "GE"; a single digit left at the end is dropped.
	static std::string FromHex(const std::string& hex)
	{
		std::string bytes;
		for (size_t i = 0; i + 1 < hex.size(); i += 2)
			bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
		return bytes;
	}

	std::string fDirectory;
	std::string fConfigPath;
	std::string fLogPath;
	size_t fLogOffset = 0;
	std::vector<int> fPorts;
	// Above 0 only while there is a child that Stop() still has to end and reap.
	pid_t fPid = -1;
	bool fReady = false;
	std::string fError;
};

#endif
