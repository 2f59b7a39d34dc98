// The system settings window and code generator build here.
