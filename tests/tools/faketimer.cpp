// The engine's callback during long work; nothing to do in these tests.
void faketimerhandler() {}
