"""The drivable cars (under Play/Cars) and the in-game chase camera."""

from scenelib import Node, comp, ref, rgb


def cars():
    """Car0..Car4, inactive until the selected one is activated."""
    return Node("Cars")


def ingame_camera():
    """The chase camera (GameManager.ingameCam and GameManager.followCamera refer to "#ingameCam")."""
    return Node("InGameCamera", comp("Camera", fieldOfView=60, farClipPlane=600, depth=0),
                comp("AudioListener"), comp("FollowCamera"), tag="MainCamera", active=False, pos=[0, 4, -8],
                id="ingameCam")
