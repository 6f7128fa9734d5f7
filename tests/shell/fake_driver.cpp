// A stand-in for an OpenGL driver's library: the preload tests load and unload it.
extern "C" int tonvela_fake_driver_marker()
{
    return 42;
}
