"""Who is who: proportions, colours, hair and accessories of every cast member."""

from .humanoid import Look


def _look(**kw):
    base = dict(width=1.0, belly=1.0, child=False, heads=5.5, sleeves="long", bottom="trousers", shoes="navy",
                brow_tilt=0.0, mouth="smile", blush=False, extras=[], top_name="Shirt")
    base.update(kw)
    return Look(**base)


CAST = [
    ("mother", _look(height=1.68, skin="skin1", top="coral", top_name="Blouse", bottom="trousers", bottom_col="navy",
                     shoes="wood", hair=["Long", "Ponytail", "Bob"], hair_col="hair_brown", blush=True, width=0.95)),
    ("son", _look(height=1.22, heads=4.0, child=True, skin="skin1", top="blue", top_name="TShirt", sleeves="short",
                  bottom="shorts", bottom_col="sand", shoes="coral", hair=["Short", "Spiky", "Curly"], hair_col="hair_brown",
                  blush=True)),
    ("daughter", _look(height=1.1, heads=3.9, child=True, skin="skin1", top="violet", top_name="DressTop", sleeves="short",
                       bottom="dress", bottom_col="violet", shoes="coral", hair=["Pigtails", "Ponytail", "Bob"],
                       hair_col="hair_auburn", blush=True, extras=[("bow", "coral")])),
    ("ex_husband", _look(height=1.82, skin="skin1", top="sand", top_name="Jacket", bottom="trousers", bottom_col="navy",
                         shoes="dark", hair=["Short"], hair_col="hair_blond", width=1.1, mouth="flat", brow_tilt=-8.0,
                         extras=[("beard", "hair_blond"), ("panel", "grey")])),
    ("property_dealer", _look(height=1.74, skin="skin2", top="grey", top_name="SuitJacket", bottom="trousers",
                              bottom_col="grey", shoes="dark", hair=["Slick"], hair_col="hair_black", width=1.1, belly=1.25,
                              extras=[("panel", "cream"), ("tie", "violet")])),
    ("teacher", _look(height=1.66, skin="skin3", top="sage", top_name="Cardigan", bottom="skirt", bottom_col="navy",
                      shoes="wood", hair=["Bun"], hair_col="hair_black", extras=[("panel", "cream"), ("glasses",)],
                      width=0.95)),
    ("principal", _look(height=1.76, skin="skin2", top="navy", top_name="Jacket", bottom="trousers", bottom_col="grey",
                        shoes="dark", hair=["Receding"], hair_col="grey", width=1.05, belly=1.15, mouth="flat",
                        brow_tilt=-6.0, extras=[("panel", "cream"), ("tie", "blue"), ("glasses",)])),
    ("waiter", _look(height=1.72, skin="skin4", top="cream", top_name="Shirt", bottom="trousers", bottom_col="navy",
                     shoes="dark", hair=["Buzz"], hair_col="hair_black", extras=[("apron", "navy"), ("collar", "navy")])),
    ("student_boy_small", _look(height=1.15, heads=3.9, child=True, skin="skin2", top="sage", top_name="TShirt",
                                sleeves="short", bottom="trousers", bottom_col="navy", shoes="dark",
                                hair=["Buzz", "Short", "Spiky"], hair_col="hair_black", blush=True)),
    ("student_boy_tall", _look(height=1.42, heads=4.4, child=True, skin="skin4", top="coral", top_name="Hoodie",
                               bottom="trousers", bottom_col="grey", shoes="cream", hair=["Curly", "Short", "Buzz"],
                               hair_col="hair_black", extras=[("cap", "blue")])),
    ("student_boy_tall_b", _look(height=1.4, heads=4.4, child=True, skin="skin1", top="sand", top_name="TShirt",
                                 sleeves="short", bottom="shorts", bottom_col="blue", shoes="dark",
                                 hair=["Spiky", "Short", "Curly"], hair_col="hair_blond", blush=True)),
    ("student_girl_small", _look(height=1.12, heads=3.9, child=True, skin="skin3", top="sand", top_name="DressTop",
                                 sleeves="short", bottom="dress", bottom_col="sand", shoes="blue",
                                 hair=["Bun", "Pigtails", "Bob"], hair_col="hair_black", blush=True)),
    ("student_girl_small_b", _look(height=1.14, heads=3.9, child=True, skin="skin1", top="cream", top_name="Blouse",
                                   bottom="skirt", bottom_col="blue", shoes="dark", hair=["Ponytail", "Bob", "Long"],
                                   hair_col="hair_blond", blush=True)),
    ("student_girl_tall", _look(height=1.4, heads=4.4, child=True, skin="skin2", top="blue", top_name="TShirt",
                                sleeves="short", bottom="skirt", bottom_col="sage", shoes="cream",
                                hair=["Long", "Ponytail", "Bun"], hair_col="hair_auburn", blush=True)),
]
