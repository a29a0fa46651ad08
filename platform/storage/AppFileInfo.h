// The application identity stored in an executable's resources: signature,
// launch flags, version records, icons and file type.
#ifndef APP_FILE_INFO_H
#define APP_FILE_INFO_H

#include <memory>

#include <SupportDefs.h>

class BBitmap;
class BFile;
class BResources;

#ifndef B_MIME_TYPE_LENGTH
#define B_MIME_TYPE_LENGTH 256
#endif

enum icon_size {
	B_MINI_ICON = 16,
	B_LARGE_ICON = 32,
};

enum version_kind {
	B_APP_VERSION_KIND = 0,
	B_SYSTEM_VERSION_KIND = 1,
};

// Values of version_info::variety.
enum {
	B_DEVELOPMENT_VERSION = 0,
	B_ALPHA_VERSION,
	B_BETA_VERSION,
	B_GAMMA_VERSION,
	B_GOLDEN_MASTER_VERSION,
	B_FINAL_VERSION,
};

// One version record; in the resource it is 340 bytes, the five numbers
// as 32-bit little-endian values, then both texts.
struct version_info {
	uint32 major;
	uint32 middle;
	uint32 minor;
	uint32 variety;
	uint32 internal;
	char short_info[64];
	char long_info[256];
};
static_assert(sizeof(version_info) == 340);

class BAppFileInfo {
public:
	BAppFileInfo();
	explicit BAppFileInfo(BFile* file);
	~BAppFileInfo();

	BAppFileInfo(const BAppFileInfo&) = delete;
	BAppFileInfo& operator=(const BAppFileInfo&) = delete;

	// Reads the file's resources (see BResources::SetTo for the statuses).
	status_t SetTo(BFile* file);
	// The same for a file given by its path.
	status_t SetTo(const char* path);
	status_t InitCheck() const;

	// `signature` and `type` need B_MIME_TYPE_LENGTH bytes.
	status_t GetSignature(char* signature) const;
	status_t GetType(char* type) const;
	status_t GetAppFlags(uint32* flags) const;
	status_t GetVersionInfo(version_info* info, version_kind kind) const;
	// The bitmap must be B_CMAP8 and exactly `size` pixels square
	// (B_BAD_VALUE otherwise); the icon's indices are copied in.
	status_t GetIcon(BBitmap* icon, icon_size size) const;

private:
	status_t GetString(type_code type, const char* name, char* buffer) const;
	const void* Find(type_code type, const char* name, size_t* size) const;

	std::unique_ptr<BResources> fResources;
	status_t fStatus;
};

#endif
