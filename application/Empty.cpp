// Placeholder translation unit for an application library with no classes yet.
