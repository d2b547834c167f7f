// The default material and the five lights of the cabinet room. The frame loop decides which
// shine (lights 2 and 4); nothing here enables a light.
#include "scene/graphics_device.h"

namespace bw {

bool SetupLights(Device& device, std::array<LightRecord, 5>& lights) {
    MaterialRecord material;
    material.diffuse = {1, 1, 1, 1};
    material.ambient = {1, 1, 1, 1};
    device.SetMaterial(material);

    LightRecord& light0 = lights[0];
    light0 = {};
    light0.type = LightType::Directional;
    light0.diffuse = {1, 1, 1, 0};
    light0.direction = MakeVector(0, -1, 0);
    device.SetLight(0, light0);

    // Pure blue.
    LightRecord& light1 = lights[1];
    light1 = {};
    light1.type = LightType::Point;
    light1.position = MakeVector(5, 0, 75);
    light1.diffuse = {0, 0, 1, 0};
    light1.range = 50;
    light1.attenuation1 = 0.05f;
    device.SetLight(1, light1);

    // A spot light with no direction and an outer cone (1000 degrees) wider than the sphere:
    // the device shades it as a point light (see the light model in the GL device).
    LightRecord& light2 = lights[2];
    light2 = {};
    light2.type = LightType::Spot;
    light2.position = MakeVector(0, 35, 1);
    light2.range = 500;
    light2.direction = MakeVector(0, 0, 0);
    light2.theta = 0.2617994f;
    light2.phi = 17.453293f;
    light2.diffuse = {1, 1, 1, 1};
    light2.attenuation1 = 0.05f;
    device.SetLight(2, light2);

    LightRecord& light3 = lights[3];
    light3 = {};
    light3.type = LightType::Point;
    light3.position = MakeVector(0, 35, 0);
    light3.diffuse = {1, 1, 1, 1};
    light3.range = 100;
    light3.attenuation1 = 0.05f;
    device.SetLight(3, light3);

    LightRecord& light4 = lights[4];
    light4 = {};
    light4.type = LightType::Point;
    light4.position = MakeVector(5, 0, 75);
    light4.diffuse = {1, 1, 1, 0};
    light4.range = 100;
    light4.attenuation1 = 0.005f;
    device.SetLight(4, light4);

    return true;
}

void SwitchOnSceneLights(Device& device) {
    for (int i : {0, 1, 3}) device.LightEnable(i, false);
    for (int i : {2, 4}) device.LightEnable(i, true);
}

}  // namespace bw
