// listres FILE: prints the resources of an executable (or a resource image),
// one a line: type, id, size in bytes, name.
#include <getopt.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include <Resources.h>

#include "ToolCommandLine.h"

namespace {

const ToolCommandLine kCommandLine("listres",
	"usage: listres FILE\n"
	"Prints the resources of an executable or a resource image, one a line:\n"
	"type, id, size in bytes, name.\n");

void
print_type(type_code type)
{
	char text[5];
	bool printable = true;
	for (int i = 0; i < 4; i++) {
		text[i] = static_cast<char>((type >> (24 - 8 * i)) & 0xFF);
		printable = printable && std::isprint(static_cast<unsigned char>(text[i]));
	}
	text[4] = '\0';
	if (printable)
		std::printf("'%s'     ", text);
	else
		std::printf("0x%08x ", static_cast<unsigned>(type));
}

// Names come from the file; control characters are shown escaped so that
// a crafted name cannot drive the terminal.
void
print_name(const char* name)
{
	for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c; c++) {
		if (*c < 0x20 || *c == 0x7F)
			std::printf("\\x%02x", *c);
		else
			std::putchar(*c);
	}
}

}  // namespace

int
main(int argc, char** argv)
{
	const int parsed = kCommandLine.ParseStandardOptions(argc, argv);
	if (parsed != ToolCommandLine::kContinue)
		return parsed;
	if (argc - optind != 1)
		return kCommandLine.UsageError("one FILE is needed");
	const char* path = argv[optind];
	BResources resources(path);
	const status_t status = resources.InitCheck();
	if (status != B_OK) {
		const char* reason = status == B_NAME_NOT_FOUND ? "the file has no resources"
			: status == B_BAD_TYPE                      ? "not an executable or resource image"
			: status == B_BAD_DATA                      ? "the resources are damaged"
														: std::strerror(status);
		return kCommandLine.Failure(printable(path) + ": " + reason);
	}
	type_code type;
	int32 id;
	const char* name;
	size_t size;
	for (int32 i = 0; resources.GetResourceInfo(i, &type, &id, &name, &size); i++) {
		print_type(type);
		std::printf("%6d %8zu  ", static_cast<int>(id), size);
		print_name(name);
		std::putchar('\n');
	}
	return 0;
}
