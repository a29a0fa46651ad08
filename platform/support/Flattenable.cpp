/*
 * Supplies the flattening interface's destructor and its default exact-match type check.
 */
#include <Flattenable.h>

BFlattenable::~BFlattenable() = default;

bool
BFlattenable::AllowsTypeCode(type_code code) const
{
	return code == TypeCode();
}
